// One row of the register feed window. Every tag brings a snapshot of all the project's registers
// (up to a few hundred shown on All), so a row is drawn again only when what it shows changed:
// its register's content, its state, its editors or the column widths.
import { memo, type KeyboardEvent as ReactKeyboardEvent, type MouseEvent as ReactMouseEvent, type PointerEvent as ReactPointerEvent, type RefObject } from "react";
import { NotesTextArea } from "./NotesTextArea";
import type { CategoryOption, RegisterItem } from "./registerFeedStore";
import { formatRegisterTime, sameRegisterContent } from "./registerFeedWindowRules";
import { Tooltip } from "./Tooltip";

export type RegisterFeedRowState = "recording" | "reviewing" | "selected" | "plain";

// The page's handlers, read when an event comes, so that rows need not be drawn again when the
// page's closures change.
export interface RegisterFeedRowActions {
  pointerDown: (register: RegisterItem, event: ReactPointerEvent) => void;
  click: (register: RegisterItem, event: ReactMouseEvent) => void;
  doubleClick: (register: RegisterItem, event: ReactMouseEvent) => void;
  keyDown: (register: RegisterItem, event: ReactKeyboardEvent) => void;
  review: (register: RegisterItem) => void;
  openCategory: (register: RegisterItem) => void;
  chooseCategory: (register: RegisterItem, optionId: string) => void;
  closeCategory: () => void;
  openDescriptors: (register: RegisterItem, cell: Element) => void;
  openNotes: (register: RegisterItem) => void;
  changeNotes: (register: RegisterItem, text: string) => void;
  commitNotes: () => void;
  cancelNotes: () => void;
}

export interface RegisterFeedRowProps {
  register: RegisterItem;
  rowState: RegisterFeedRowState;
  selected: boolean;
  descriptorText: string;
  gridTemplate: string;
  // The category list's options, when this row's category is being chosen.
  categoryOptions: readonly CategoryOption[] | null;
  // The notes being written in this row, else null.
  notesText: string | null;
  t: (key: string) => string;
  actions: RefObject<RegisterFeedRowActions>;
}

function sameRow(previous: RegisterFeedRowProps, next: RegisterFeedRowProps): boolean {
  return (
    previous.rowState === next.rowState &&
    previous.selected === next.selected &&
    previous.descriptorText === next.descriptorText &&
    previous.gridTemplate === next.gridTemplate &&
    previous.categoryOptions === next.categoryOptions &&
    previous.notesText === next.notesText &&
    previous.t === next.t &&
    previous.actions === next.actions &&
    sameRegisterContent(previous.register, next.register)
  );
}

function RegisterFeedRowView({ register, rowState, selected, descriptorText, gridTemplate, categoryOptions, notesText, t, actions }: RegisterFeedRowProps) {
  const act = () => actions.current!;
  const playLabel = t("common.play");
  return (
    <div
      className={`register-feed-row register-feed-row-${rowState}`}
      role="row"
      tabIndex={0}
      aria-selected={selected}
      data-register-id={register.id}
      style={{ gridTemplateColumns: gridTemplate }}
      onPointerDown={(event) => act().pointerDown(register, event)}
      onClick={(event) => act().click(register, event)}
      onDoubleClick={(event) => act().doubleClick(register, event)}
      onKeyDown={(event) => act().keyDown(register, event)}
    >
      <span className="register-feed-cell register-feed-sequence" role="cell">
        {register.sequence}
      </span>
      <span className="register-feed-cell" role="cell">
        <Tooltip label={register.isRecording ? t("runtime.recording") : playLabel}>
          <button
            type="button"
            className={register.isRecording ? "register-feed-play register-feed-rec" : "register-feed-play"}
            aria-label={t("registerFeed.replayRegister")}
            onClick={(event) => {
              event.stopPropagation();
              if (!register.isRecording) act().review(register);
            }}
            onKeyDown={(event) => {
              // The button's own click answers Enter and Space; the table keys must not.
              if (event.key === "Enter" || event.key === " ") event.stopPropagation();
            }}
          >
            {register.isRecording ? "REC" : "▶"}
          </button>
        </Tooltip>
      </span>
      <span className="register-feed-cell register-feed-time" role="cell">
        {register.isRecording ? t("runtime.recording") : formatRegisterTime(register.timestampSeconds)}
      </span>
      <span
        className="register-feed-cell register-feed-action-cell"
        role="cell"
        data-action-cell="category"
        onClick={() => {
          if (categoryOptions === null) act().openCategory(register);
        }}
      >
        {categoryOptions !== null ? (
          <select
            className="register-feed-category-select"
            autoFocus
            aria-label={t("registerFeed.changeCategory")}
            value={categoryOptions.some((option) => option.id === register.categoryId) ? (register.categoryId ?? "") : ""}
            onChange={(event) => act().chooseCategory(register, event.target.value)}
            onBlur={() => act().closeCategory()}
            onClick={(event) => event.stopPropagation()}
          >
            <option value="" disabled>
              {t("videoPlayer.noCategory")}
            </option>
            {categoryOptions.map((option) => (
              <option key={option.id} value={option.id}>
                {option.name}
              </option>
            ))}
          </select>
        ) : (
          <span className="register-feed-category">
            {register.categoryColor && <span className="register-feed-swatch" style={{ background: register.categoryColor }} />}
            {register.categoryName ?? t("videoPlayer.noCategory")}
          </span>
        )}
      </span>
      <span
        className="register-feed-cell register-feed-action-cell register-feed-descriptors"
        role="cell"
        data-action-cell="descriptors"
        onClick={(event) => act().openDescriptors(register, event.currentTarget)}
      >
        {descriptorText}
      </span>
      <span
        className="register-feed-cell register-feed-action-cell register-feed-notes"
        role="cell"
        data-action-cell="notes"
        onClick={() => {
          if (notesText === null) act().openNotes(register);
        }}
      >
        {notesText !== null ? (
          <NotesTextArea
            className="register-feed-notes-field"
            commitOnEnter
            aria-label={t("common.notes")}
            value={notesText}
            onChange={(text) => act().changeNotes(register, text)}
            onCommit={() => act().commitNotes()}
            onCancel={() => act().cancelNotes()}
          />
        ) : register.notes.trim() !== "" ? (
          <span className="register-feed-notes-text">{register.notes}</span>
        ) : (
          <span className="register-feed-muted">{t("matrix.addNote")}</span>
        )}
      </span>
    </div>
  );
}

export const RegisterFeedRow = memo(RegisterFeedRowView, sameRow);
