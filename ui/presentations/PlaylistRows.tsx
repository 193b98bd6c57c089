// The rows of the playlist window: structure rows (lists and title cards) and clip rows, each a
// sortable drag source and drop target.
import { useSortable } from "@dnd-kit/sortable";
import { CSS } from "@dnd-kit/utilities";
import { memo, useRef, type CSSProperties, type MutableRefObject, type ReactNode, type SyntheticEvent } from "react";
import { useI18n } from "../i18n";
import { InlineEditInput } from "../live-tagging/InlineEditInput";
import { clipColorHex } from "../live-tagging/registerFeedStore";
import { formatTime } from "../live-tagging/formatTime";
import { Tooltip } from "../live-tagging/Tooltip";
import type { PlaylistClip } from "./playlistTypes";
import { formatClockDuration, readableTextColor } from "./playlistWindowRules";
import type { PresentationList, PresentationTitleCard } from "./presentationTypes";

// Presses, clicks and double-clicks on a row's own buttons and fields never reach the row: they
// neither select nor start a drag.
export function keepFromRow(event: SyntheticEvent): void {
  event.stopPropagation();
}

export const rowButtonGuards = {
  onPointerDown: keepFromRow,
  onMouseDown: keepFromRow,
  onDoubleClick: keepFromRow,
};

export interface EditState {
  text: string;
  onChange: (text: string) => void;
  onCommit: () => void;
  onCancel: () => void;
}

function sortableStyle(transform: ReturnType<typeof useSortable>["transform"], transition: string | undefined): CSSProperties {
  return { transform: CSS.Translate.toString(transform), transition };
}

export interface PresentationListRowProps {
  list: PresentationList;
  clipCount: number;
  durationSeconds: number;
  isCurrent: boolean;
  isClipDropTarget: boolean;
  dropIndicator: "before" | "after" | null;
  edit: EditState | null;
  onActivate: () => void;
  onStartRename: () => void;
}

export function PresentationListRow({
  list,
  clipCount,
  durationSeconds,
  isCurrent,
  isClipDropTarget,
  dropIndicator,
  edit,
  onActivate,
  onStartRename,
}: PresentationListRowProps) {
  const sortable = useSortable({ id: list.listId, data: { type: "list" }, disabled: edit !== null });
  const classes = [
    "playlist-structure-row",
    "playlist-list-row",
    isCurrent ? "is-current" : "",
    isClipDropTarget ? "is-clip-drop-target" : "",
    sortable.isDragging ? "is-dragging" : "",
    dropIndicator ? `has-drop-${dropIndicator}` : "",
  ];
  return (
    <div
      ref={sortable.setNodeRef}
      style={sortableStyle(sortable.transform, sortable.transition)}
      className={classes.filter(Boolean).join(" ")}
      data-list-id={list.listId}
      aria-current={isCurrent ? "true" : undefined}
      onClick={onActivate}
      {...sortable.attributes}
      {...sortable.listeners}
      role="button"
    >
      <span className="playlist-structure-name" onDoubleClick={edit ? keepFromRow : onStartRename}>
        {edit ? (
          <InlineEditInput
            className="playlist-inline-input"
            aria-label={list.name}
            value={edit.text}
            onChange={edit.onChange}
            onCommit={edit.onCommit}
            onCancel={edit.onCancel}
          />
        ) : (
          <span className="playlist-structure-text">{list.name}</span>
        )}
      </span>
      <span className="playlist-structure-count">{clipCount}</span>
      <span className="playlist-structure-time">{formatClockDuration(durationSeconds)}</span>
    </div>
  );
}

export interface PresentationTitleCardRowProps {
  card: PresentationTitleCard;
  isSelected: boolean;
  edit: EditState | null;
  onSelect: () => void;
  onOpen: () => void;
  onStartRename: () => void;
  onDelete: () => void;
}

export function PresentationTitleCardRow({ card, isSelected, edit, onSelect, onOpen, onStartRename, onDelete }: PresentationTitleCardRowProps) {
  const { t } = useI18n();
  const sortable = useSortable({ id: card.id, data: { type: "title_card" }, disabled: edit !== null });
  const name = card.name || t("presentation.titleCard");
  const classes = [
    "playlist-structure-row",
    "playlist-card-row",
    isSelected ? "is-selected" : "",
    sortable.isDragging ? "is-dragging" : "",
  ];
  return (
    <div
      ref={sortable.setNodeRef}
      style={sortableStyle(sortable.transform, sortable.transition)}
      className={classes.filter(Boolean).join(" ")}
      data-card-id={card.id}
      aria-selected={isSelected}
      onClick={onSelect}
      onDoubleClick={onOpen}
      {...sortable.attributes}
      {...sortable.listeners}
      role="button"
    >
      <span className="playlist-structure-name">
        {edit ? (
          <InlineEditInput
            className="playlist-inline-input"
            aria-label={name}
            value={edit.text}
            onChange={edit.onChange}
            onCommit={edit.onCommit}
            onCancel={edit.onCancel}
          />
        ) : (
          <span
            className="playlist-card-badge"
            onDoubleClick={(event) => {
              event.stopPropagation();
              onStartRename();
            }}
          >
            <span className="playlist-card-mark">T</span>
            <span className="playlist-card-name">{name}</span>
          </span>
        )}
      </span>
      <span className="playlist-structure-count">
        <button
          type="button"
          className="playlist-icon-button playlist-row-delete"
          aria-label={t("presentation.removeClipFromPresentation")}
          {...rowButtonGuards}
          onClick={(event) => {
            event.stopPropagation();
            onDelete();
          }}
        >
          <BinIcon />
        </button>
      </span>
      <span className="playlist-structure-time">{Math.round(card.durationMs / 1000)}s</span>
    </div>
  );
}

export function BinIcon() {
  return (
    <svg viewBox="0 0 16 16" width="14" height="14" aria-hidden="true">
      <path d="M3 4h10M6.5 4V2.5h3V4M4.5 4l.7 9.5h5.6l.7-9.5" fill="none" stroke="currentColor" strokeWidth="1.4" strokeLinejoin="round" />
    </svg>
  );
}

export function EyeIcon({ hidden }: { hidden: boolean }) {
  return (
    <svg viewBox="0 0 16 16" width="16" height="16" aria-hidden="true">
      <path d="M1.5 8s2.4-4.5 6.5-4.5S14.5 8 14.5 8 12.1 12.5 8 12.5 1.5 8 1.5 8z" fill="none" stroke="currentColor" strokeWidth="1.3" />
      <circle cx="8" cy="8" r="2" fill="currentColor" />
      {hidden && <path d="M2.5 13.5l11-11" stroke="currentColor" strokeWidth="1.5" />}
    </svg>
  );
}

export interface ClipCellsProps {
  clip: PlaylistClip;
  itemOrderIndex: number;
  nameCell: ReactNode;
  notesCell: ReactNode;
  playButton: ReactNode;
  visibleButton: ReactNode;
  deleteCell: ReactNode;
  editButton: ReactNode;
}

// The ten cells of a clip row, shared by the table and the drag preview.
export function ClipCells({ clip, itemOrderIndex, nameCell, notesCell, playButton, visibleButton, deleteCell, editButton }: ClipCellsProps) {
  const { t } = useI18n();
  const descriptors = clip.descriptorNames.length > 0 ? clip.descriptorNames.join("; ") : t("matrix.noDescriptors");
  return (
    <>
      <span className="playlist-cell playlist-cell-order">{itemOrderIndex}</span>
      <span className="playlist-cell playlist-cell-play">{playButton}</span>
      <span className="playlist-cell playlist-cell-visible">{visibleButton}</span>
      <span className="playlist-cell playlist-cell-time">{formatTime(clip.timestampSeconds)}</span>
      <span className="playlist-cell playlist-cell-name">{nameCell}</span>
      <span className="playlist-cell playlist-cell-descriptors" title={descriptors}>
        {descriptors}
      </span>
      <span className="playlist-cell playlist-cell-notes">{notesCell}</span>
      <span className="playlist-cell playlist-cell-duration">{Math.round(clip.durationSeconds)}s</span>
      <span className="playlist-cell playlist-cell-delete">{deleteCell}</span>
      <span className="playlist-cell playlist-cell-edit">{editButton}</span>
    </>
  );
}

export function ClipNameBadge({ clip, label }: { clip: PlaylistClip; label?: string }) {
  const { t } = useI18n();
  const background = clipColorHex(clip.clipColor);
  const text = label ?? (clip.clipName || clip.categoryName || t("presentation.noName"));
  return (
    <span className="playlist-clip-badge" style={{ background, color: readableTextColor(background) }} title={text}>
      {text}
    </span>
  );
}

export function clipNotesText(clip: PlaylistClip, addNote: string): { text: string; isEmpty: boolean } {
  return clip.notes.trim() === "" ? { text: addNote, isEmpty: true } : { text: clip.notes, isEmpty: false };
}

export interface PresentationClipRowProps {
  clip: PlaylistClip;
  itemOrderIndex: number;
  sourceListId: string | null;
  gridTemplate: string;
  isReviewing: boolean;
  isSelected: boolean;
  nameEdit: EditState | null;
  notesEdit: EditState | null;
  pendingDelete: boolean;
  // The band that shows where dragged clips would land, on this row's side.
  dropBand: { side: "before" | "after"; band: ReactNode } | null;
  onRowClick: (event: React.MouseEvent) => void;
  onRowDoubleClick: () => void;
  onPlay: () => void;
  onToggleVisible: () => void;
  onStartRename: () => void;
  onStartNotes: () => void;
  onAskDelete: () => void;
  onConfirmDelete: () => void;
  onCancelDelete: () => void;
  onEdit: () => void;
}

export function PresentationClipRow(props: PresentationClipRowProps) {
  const { clip } = props;
  // The cells call the newest handlers through this, so that they may skip renders safely.
  const latest = useRef(props);
  latest.current = props;
  const sortable = useSortable({ id: clip.clipId, data: { type: "clip", sourceListId: props.sourceListId } });
  const classes = [
    "playlist-clip-row",
    props.isReviewing ? "is-reviewing" : "",
    props.isSelected ? "is-selected" : "",
    clip.isVisible ? "" : "is-hidden",
    sortable.isDragging ? "is-dragging" : "",
  ];
  return (
    <div
      ref={sortable.setNodeRef}
      className={classes.filter(Boolean).join(" ")}
      // Clip rows keep their places while dragging, so the row the pointer aims at stays where it
      // was measured; the drop band is drawn over the rows beside it.
      style={{ gridTemplateColumns: props.gridTemplate }}
      data-clip-id={clip.clipId}
      aria-selected={props.isSelected}
      onClick={props.onRowClick}
      onDoubleClick={props.onRowDoubleClick}
      {...sortable.attributes}
      {...sortable.listeners}
      role="row"
    >
      {props.dropBand && <span className={`playlist-drop-band is-${props.dropBand.side}`}>{props.dropBand.band}</span>}
      <ClipRowCells row={props} latest={latest} />
    </div>
  );
}

function sameCells(a: PresentationClipRowProps, b: PresentationClipRowProps): boolean {
  return (
    a.clip === b.clip &&
    a.itemOrderIndex === b.itemOrderIndex &&
    a.pendingDelete === b.pendingDelete &&
    (a.nameEdit === null) === (b.nameEdit === null) &&
    a.nameEdit?.text === b.nameEdit?.text &&
    (a.notesEdit === null) === (b.notesEdit === null) &&
    a.notesEdit?.text === b.notesEdit?.text
  );
}

// Every pointer move of a drag renders each sortable row again, and the page renders on every
// change of the row under the pointer. The cells draw only what they show, and call the newest
// handlers through `latest`, so a long list redraws just its thin row wrappers while dragging.
const ClipRowCells = memo(
  function ClipRowCells({ row, latest }: { row: PresentationClipRowProps; latest: MutableRefObject<PresentationClipRowProps> }) {
  const { t } = useI18n();
  const { clip } = row;
  const props = {
    ...row,
    onPlay: () => latest.current.onPlay(),
    onToggleVisible: () => latest.current.onToggleVisible(),
    onStartRename: () => latest.current.onStartRename(),
    onStartNotes: () => latest.current.onStartNotes(),
    onAskDelete: () => latest.current.onAskDelete(),
    onConfirmDelete: () => latest.current.onConfirmDelete(),
    onCancelDelete: () => latest.current.onCancelDelete(),
    onEdit: () => latest.current.onEdit(),
    nameEdit: row.nameEdit && {
      text: row.nameEdit.text,
      onChange: (text: string) => latest.current.nameEdit?.onChange(text),
      onCommit: () => latest.current.nameEdit?.onCommit(),
      onCancel: () => latest.current.nameEdit?.onCancel(),
    },
    notesEdit: row.notesEdit && {
      text: row.notesEdit.text,
      onChange: (text: string) => latest.current.notesEdit?.onChange(text),
      onCommit: () => latest.current.notesEdit?.onCommit(),
      onCancel: () => latest.current.notesEdit?.onCancel(),
    },
  };
  const notes = clipNotesText(clip, t("matrix.addNote"));
  const guardedClick = (action: () => void) => (event: React.MouseEvent) => {
    event.stopPropagation();
    action();
  };
  return (
    <ClipCells
      clip={clip}
      itemOrderIndex={props.itemOrderIndex}
      playButton={
        <Tooltip label={t("common.play")}>
          <button type="button" className="playlist-icon-button" aria-label={t("common.play")} {...rowButtonGuards} onClick={guardedClick(props.onPlay)}>
            ▶
          </button>
        </Tooltip>
      }
      visibleButton={
        <Tooltip label={clip.isVisible ? t("common.visible") : t("common.hidden")}>
          <button
            type="button"
            className="playlist-icon-button"
            aria-label={clip.isVisible ? t("presentation.hideClipFromPresentation") : t("presentation.showClipInPresentation")}
            aria-pressed={!clip.isVisible}
            {...rowButtonGuards}
            onClick={guardedClick(props.onToggleVisible)}
          >
            <EyeIcon hidden={!clip.isVisible} />
          </button>
        </Tooltip>
      }
      nameCell={
        props.nameEdit ? (
          <InlineEditInput
            className="playlist-inline-input"
            aria-label={t("common.name")}
            value={props.nameEdit.text}
            onChange={props.nameEdit.onChange}
            onCommit={props.nameEdit.onCommit}
            onCancel={props.nameEdit.onCancel}
          />
        ) : (
          <span
            onDoubleClick={(event) => {
              event.stopPropagation();
              props.onStartRename();
            }}
          >
            <ClipNameBadge clip={clip} />
          </span>
        )
      }
      notesCell={
        props.notesEdit ? (
          <InlineEditInput
            className="playlist-inline-input"
            aria-label={t("common.notes")}
            value={props.notesEdit.text}
            onChange={props.notesEdit.onChange}
            onCommit={props.notesEdit.onCommit}
            onCancel={props.notesEdit.onCancel}
          />
        ) : (
          <span
            className={notes.isEmpty ? "playlist-notes is-empty" : "playlist-notes"}
            onDoubleClick={(event) => {
              event.stopPropagation();
              props.onStartNotes();
            }}
          >
            {notes.text}
          </span>
        )
      }
      deleteCell={
        <span className="playlist-delete-cell">
          <Tooltip label={t("presentation.removeClip")}>
            <button
              type="button"
              className="playlist-icon-button playlist-row-delete"
              aria-label={t("presentation.removeClipFromPresentation")}
              {...rowButtonGuards}
              onClick={guardedClick(props.onAskDelete)}
            >
              <BinIcon />
            </button>
          </Tooltip>
          {props.pendingDelete && (
            <span className="playlist-popover playlist-confirm-popover" {...rowButtonGuards} onClick={keepFromRow}>
              <button type="button" className="playlist-confirm-yes" aria-label={t("presentation.confirmRemoveClip")} onClick={guardedClick(props.onConfirmDelete)}>
                ✓
              </button>
              <button type="button" className="playlist-confirm-no" aria-label={t("presentation.cancelRemoveClip")} onClick={guardedClick(props.onCancelDelete)}>
                ✕
              </button>
            </span>
          )}
        </span>
      }
      editButton={
        <Tooltip label={t("presentation.editClip")}>
          <button type="button" className="playlist-text-button" aria-label={t("presentation.editClip")} {...rowButtonGuards} onClick={guardedClick(props.onEdit)}>
            {t("common.edit")}
          </button>
        </Tooltip>
      }
    />
  );
  },
  (previous, next) => sameCells(previous.row, next.row),
);

// The copy of the dragged clip's row that follows the pointer.
export function ClipDragPreview({ clip, itemOrderIndex, movingCount, gridTemplate }: { clip: PlaylistClip; itemOrderIndex: number; movingCount: number; gridTemplate: string }) {
  const { t } = useI18n();
  const notes = clipNotesText(clip, t("matrix.addNote"));
  return (
    <div className="playlist-clip-row playlist-drag-preview" style={{ gridTemplateColumns: gridTemplate }}>
      <ClipCells
        clip={clip}
        itemOrderIndex={itemOrderIndex}
        playButton={<span className="playlist-icon-button">▶</span>}
        visibleButton={
          <span className="playlist-icon-button">
            <EyeIcon hidden={!clip.isVisible} />
          </span>
        }
        nameCell={<ClipNameBadge clip={clip} label={movingCount > 1 ? t("presentation.movingClips", { count: movingCount }) : undefined} />}
        notesCell={<span className={notes.isEmpty ? "playlist-notes is-empty" : "playlist-notes"}>{notes.text}</span>}
        deleteCell={
          <span className="playlist-icon-button">
            <BinIcon />
          </span>
        }
        editButton={<span className="playlist-text-button">{t("common.edit")}</span>}
      />
    </div>
  );
}

export function ClipDropPlaceholder({ count, height }: { count: number; height: number }) {
  const { t } = useI18n();
  return (
    <div className="playlist-clip-placeholder" style={{ height }} role="presentation">
      {t("presentation.dropClips", { count })}
    </div>
  );
}
