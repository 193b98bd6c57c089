import { useEffect, useMemo, useRef, useState, type KeyboardEvent as ReactKeyboardEvent, type MouseEvent as ReactMouseEvent, type PointerEvent as ReactPointerEvent } from "react";
import { getWindow, isDesktopShell } from "../framework";
import { useI18n } from "../i18n";
import { SingleClipExportDialog } from "../export/ExportDialogs";
import { clipExportFileName, validateExportFileName } from "../export/exportFileNames";
import { pickSingleClipExportFolder } from "../export/exportFolders";
import { runSingleClipExport } from "../export/exportRuns";
import type { SingleClipExportForm } from "../export/produceExport";
import { BinIcon } from "../presentations/PlaylistRows";
import { addRegisterToPlaylist } from "../presentations/playlistStore";
import { getActivePresentation } from "../presentations/presentationsStore";
import { openClipEditorWindow } from "../shell/windows/clipEditorWindow";
import { matrixWindowLabel } from "../shell/windows/labels";
import { openMatrixWindow } from "../shell/windows/matrixWindow";
import { saveAndHideWorkflowWindow } from "../shell/windows/workflowWindows";
import { nowIso } from "../shell/windows/localRecords";
import { ConfirmDialog } from "../workflows/ConfirmDialog";
import { AnchoredPopover } from "./AnchoredPopover";
import { DescriptorChipList } from "./DescriptorChipList";
import {
  installClipReviewHotkeys,
  installPlaybackHotkeys,
  isTextEntryTarget,
  matrixAnswersNavigation,
  readClipReviewState,
  reviewRegisterClip,
  reviewStarterAfter,
  seekVideo,
  subscribeClipReview,
} from "./playbackSync";
import {
  postRegisterFeedDeleteItems,
  postRegisterFeedSelectItem,
  postRegisterFeedUpdateCategory,
  postRegisterFeedUpdateDescriptors,
  postRegisterFeedUpdateNotes,
  readActiveSession,
  readRegisterFeed,
  registerExportClip,
  subscribeRegisterFeedSnapshot,
  writeRegisterFeed,
  type CategoryOption,
  type DescriptorOption,
  type RegisterItem,
} from "./registerFeedStore";
import {
  afterDelete,
  arrowTargetIndex,
  clickRow,
  columnGridTemplate,
  deleteTarget,
  descriptorChips,
  emptyGestureMemory,
  initialSelection,
  navigationTargetIndex,
  pressRow,
  readRegisterFeedColumnWidths,
  registerExportContext,
  registerFeedPageSizes,
  resizedColumnWidth,
  selectionAfterSnapshot,
  shownPosition,
  shownRegisters,
  startsInActionCell,
  totalColumnWidth,
  undoTarget,
  withCategory,
  withoutDescriptorAt,
  writeRegisterFeedColumnWidths,
  type AnchorRect,
  type RegisterFeedColumnKey,
  type RegisterFeedColumnWidths,
  type RegisterFeedPageSize,
  type RegisterFeedSortOrder,
  type RowGestureMemory,
} from "./registerFeedWindowRules";
import { RegisterFeedRow, type RegisterFeedRowActions, type RegisterFeedRowState } from "./RegisterFeedWindowPageRow";
import { ResizableHeaderCell } from "./ResizableHeaderCell";
import { installRuntimeShortcutForwarding } from "./runtimeShortcuts";
import { Tooltip } from "./Tooltip";
import "./RegisterFeedWindowPage.css";

interface DescriptorPopoverState {
  itemId: string;
  anchorRect: AnchorRect;
}

interface NotesEdit {
  itemId: string;
  text: string;
}

// Export statuses of this window are fixed English texts.
const exportStatus = {
  noClip: "Selected register has no playable video clip.",
  cancelled: "Export cancelled.",
  rendering: "Export job created / Rendering",
  completed: "Export completed",
  failed: (error: unknown) => `Export failed: ${error instanceof Error ? error.message : String(error)}`,
};

function rectOf(element: Element): AnchorRect {
  const rect = element.getBoundingClientRect();
  return { left: rect.left, right: rect.right, top: rect.top, bottom: rect.bottom, width: rect.width, height: rect.height };
}

async function matrixWindowIsOpen(): Promise<boolean> {
  if (!isDesktopShell()) return false;
  try {
    return (await getWindow(matrixWindowLabel)) !== null;
  } catch {
    return false;
  }
}

function SortIcon({ newestFirst }: { newestFirst: boolean }) {
  return (
    <svg viewBox="0 0 16 16" width="14" height="14" aria-hidden="true">
      <path d={newestFirst ? "M8 3v10M4 9l4 4 4-4" : "M8 13V3M4 7l4-4 4 4"} stroke="currentColor" strokeWidth="1.6" fill="none" strokeLinecap="round" />
    </svg>
  );
}

// The table of a project's registers beside the video and workflow windows. It works for the
// project that was active when the page started: it takes only that project's snapshots and
// names that project in every write, whatever another window makes active later.
export function RegisterFeedWindowPage() {
  const { t } = useI18n();
  const [projectId] = useState<string | null>(() => readActiveSession()?.projectId ?? null);
  const [initial] = useState(() => readRegisterFeed(projectId));
  const [items, setItems] = useState<RegisterItem[]>(initial.items);
  const [categoryOptions, setCategoryOptions] = useState<CategoryOption[]>(initial.categoryOptions);
  const [descriptorOptions, setDescriptorOptions] = useState<DescriptorOption[]>(initial.descriptorOptions);
  const [selectedId, setSelectedId] = useState<string | null>(() => initialSelection(initial));
  const [limit, setLimit] = useState<RegisterFeedPageSize>(10);
  const [sortOrder, setSortOrder] = useState<RegisterFeedSortOrder>("newest-first");
  const [reviewingId, setReviewingId] = useState<string | null>(null);
  const [pendingDelete, setPendingDelete] = useState<string[] | null>(null);
  const [exportForm, setExportForm] = useState<SingleClipExportForm | null>(null);
  const [categoryEditingId, setCategoryEditingId] = useState<string | null>(null);
  const [popover, setPopover] = useState<DescriptorPopoverState | null>(null);
  const [notesEdit, setNotesEdit] = useState<NotesEdit | null>(null);
  const [status, setStatus] = useState("");
  const [widths, setWidths] = useState<RegisterFeedColumnWidths>(() => readRegisterFeedColumnWidths());

  const rows = useMemo(() => shownRegisters(items, sortOrder, limit), [items, sortOrder, limit]);
  const gestures = useRef<RowGestureMemory>(emptyGestureMemory);
  const popoverAnchor = useRef<Element | null>(null);
  const rowActions = useRef<RegisterFeedRowActions | null>(null);
  const reviewStarter = useRef<string | null>(readClipReviewState().senderLabel);

  // Listeners installed once read the page's current state through this.
  const current = {
    items,
    rows,
    selectedId,
    reviewingId,
    categoryOptions,
    descriptorOptions,
    dialogOpen: pendingDelete !== null || exportForm !== null,
  };
  const latest = useRef(current);
  latest.current = current;

  const store = (nextItems: RegisterItem[], nextSelectedId: string | null) => {
    const { descriptorOptions: descriptors, categoryOptions: categories } = latest.current;
    writeRegisterFeed(nextItems, nextSelectedId, descriptors, categories, projectId);
  };

  const applyEdit = (edited: RegisterItem) => {
    const nextItems = latest.current.items.map((item) => (item.id === edited.id ? edited : item));
    latest.current = { ...latest.current, items: nextItems, selectedId: edited.id };
    setItems(nextItems);
    setSelectedId(edited.id);
    store(nextItems, edited.id);
  };

  const select = (register: RegisterItem) => {
    latest.current = { ...latest.current, selectedId: register.id };
    setSelectedId(register.id);
    store(latest.current.items, register.id);
    postRegisterFeedSelectItem(register.id);
  };

  const openInClipEditor = (register: RegisterItem) => {
    const clip = addRegisterToPlaylist(register);
    if (!clip) return;
    select(register);
    void openClipEditorWindow(clip.clipId).catch(() => undefined);
  };

  const review = (register: RegisterItem) => {
    setSelectedId(register.id);
    setReviewingId(register.id);
    void reviewRegisterClip(register);
  };

  const deleteIds = (ids: string[]) => {
    const result = afterDelete(latest.current.items, latest.current.selectedId, ids);
    latest.current = { ...latest.current, items: result.items, selectedId: result.selectedId };
    setItems(result.items);
    setSelectedId(result.selectedId);
    store(result.items, result.selectedId);
    postRegisterFeedDeleteItems(ids);
  };

  const askDeleteSelected = () => {
    const target = deleteTarget(latest.current.selectedId, latest.current.items, latest.current.rows);
    if (target !== null) setPendingDelete([target]);
  };

  const undoLast = () => {
    const target = undoTarget(latest.current.items);
    if (target) deleteIds([target.id]);
  };

  const answerNavigation = (direction: string) => {
    const { rows: shown, reviewingId: reviewing, selectedId: selected } = latest.current;
    if (shown.length === 0) return;
    const position = shownPosition(shown, reviewing ?? selected);
    const target = shown[navigationTargetIndex(direction, position, shown.length)];
    if (target) review(target);
  };

  useEffect(() => installRuntimeShortcutForwarding(), []);
  useEffect(() => installPlaybackHotkeys(), []);
  useEffect(() => installClipReviewHotkeys(), []);

  useEffect(
    () =>
      subscribeRegisterFeedSnapshot((snapshot) => {
        const selection = selectionAfterSnapshot(snapshot, latest.current.selectedId);
        latest.current = { ...latest.current, items: snapshot.items, selectedId: selection };
        setItems(snapshot.items);
        setCategoryOptions(snapshot.categoryOptions);
        setDescriptorOptions(snapshot.descriptorOptions);
        setSelectedId(selection);
        const exists = (id: string) => snapshot.items.some((item) => item.id === id);
        setPopover((open) => (open && exists(open.itemId) ? open : null));
        setCategoryEditingId((id) => (id && exists(id) ? id : null));
        setNotesEdit((edit) => (edit && exists(edit.itemId) ? edit : null));
      }, projectId),
    [projectId],
  );

  useEffect(
    () =>
      subscribeClipReview((message) => {
        reviewStarter.current = reviewStarterAfter(reviewStarter.current, message);
        if (message.type === "clip-review:start") {
          setReviewingId(message.item.id);
          setSelectedId(message.item.id);
          latest.current = { ...latest.current, reviewingId: message.item.id, selectedId: message.item.id };
        } else if (message.type === "clip-review:stop") {
          setReviewingId(null);
          latest.current = { ...latest.current, reviewingId: null };
        } else if (message.type === "clip-review:navigate") {
          const starter = reviewStarter.current;
          if (starter !== matrixWindowLabel) {
            answerNavigation(message.direction);
            return;
          }
          // The matrix's review: it answers while it is open; once closed, the feed does.
          void matrixWindowIsOpen().then((open) => {
            if (!matrixAnswersNavigation(starter, open)) answerNavigation(message.direction);
          });
        }
      }),
    // The handlers read the latest state through `latest`.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [],
  );

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (isTextEntryTarget(event.target)) return;
      const state = latest.current;
      if (state.dialogOpen || state.rows.length === 0) return;
      const position = shownPosition(state.rows, state.selectedId);
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        const target = state.rows[arrowTargetIndex(event.key, position, state.rows.length)];
        if (target) select(target);
      } else if (event.key === "Enter") {
        event.preventDefault();
        if (position < 0) return;
        const register = state.rows[position];
        select(register);
        if (register.timestampSeconds !== null) seekVideo(register.timestampSeconds, true);
      } else if (event.key === "Delete" || event.key === "Backspace") {
        event.preventDefault();
        if (position >= 0) setPendingDelete([state.rows[position].id]);
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const startResize = (key: RegisterFeedColumnKey, event: ReactMouseEvent) => {
    const xAtPress = event.clientX;
    const widthAtPress = widths[key];
    const onMove = (move: MouseEvent) => {
      setWidths((previous) => {
        const next = { ...previous, [key]: resizedColumnWidth(key, widthAtPress, xAtPress, move.clientX) };
        writeRegisterFeedColumnWidths(next);
        return next;
      });
    };
    const onUp = () => {
      window.removeEventListener("mousemove", onMove);
      window.removeEventListener("mouseup", onUp);
    };
    window.addEventListener("mousemove", onMove);
    window.addEventListener("mouseup", onUp);
  };

  const onRowPointerDown = (register: RegisterItem, event: ReactPointerEvent) => {
    if (event.button !== 0 || startsInActionCell(event.target)) return;
    const result = pressRow(gestures.current, register.id, Date.now());
    gestures.current = result.memory;
    if (result.open) {
      event.preventDefault();
      event.stopPropagation();
      openInClipEditor(register);
    }
  };

  const rowClick = (register: RegisterItem, detail: number) => {
    const result = clickRow(gestures.current, register.id, Date.now(), detail);
    gestures.current = result.memory;
    if (result.action === "open") openInClipEditor(register);
    else if (result.action === "select") select(register);
  };

  const onRowClick = (register: RegisterItem, event: ReactMouseEvent) => {
    if (startsInActionCell(event.target)) return;
    rowClick(register, event.detail);
  };

  const onRowDoubleClick = (register: RegisterItem, event: ReactMouseEvent) => {
    if (startsInActionCell(event.target)) return;
    openInClipEditor(register);
  };

  const onRowKeyDown = (register: RegisterItem, event: ReactKeyboardEvent) => {
    if (event.target !== event.currentTarget) return;
    if (event.key === "Enter" || event.key === " ") {
      if (event.key === " ") event.preventDefault();
      rowClick(register, 1);
    }
  };

  const openCategory = (register: RegisterItem) => {
    select(register);
    setCategoryEditingId(register.id);
    setPopover(null);
    setNotesEdit(null);
  };

  const chooseCategory = (register: RegisterItem, optionId: string) => {
    const option = latest.current.categoryOptions.find((candidate) => candidate.id === optionId);
    if (!option) return;
    applyEdit(withCategory(register, option, nowIso()));
    postRegisterFeedUpdateCategory(register.id, option);
    setCategoryEditingId(null);
  };

  const openDescriptors = (register: RegisterItem, cell: Element) => {
    select(register);
    popoverAnchor.current = cell;
    setPopover({ itemId: register.id, anchorRect: rectOf(cell) });
    setCategoryEditingId(null);
    setNotesEdit(null);
  };

  const removeDescriptor = (register: RegisterItem, index: number) => {
    const edited = withoutDescriptorAt(register, index, latest.current.descriptorOptions, nowIso());
    applyEdit(edited);
    postRegisterFeedUpdateDescriptors(register.id, edited.descriptorIds, edited.descriptorNames);
  };

  const openNotes = (register: RegisterItem) => {
    select(register);
    setNotesEdit({ itemId: register.id, text: register.notes });
    setCategoryEditingId(null);
    setPopover(null);
  };

  const commitNotes = (edit: NotesEdit) => {
    const register = latest.current.items.find((item) => item.id === edit.itemId);
    setNotesEdit(null);
    if (!register) return;
    applyEdit({ ...register, notes: edit.text, updatedAt: nowIso() });
    postRegisterFeedUpdateNotes(register.id, edit.text);
  };

  const selectedRegister = items.find((item) => item.id === selectedId) ?? null;

  const startExport = async () => {
    const register = selectedRegister;
    if (!register) return;
    const clip = registerExportClip(register);
    if (!clip) {
      setStatus(exportStatus.noClip);
      return;
    }
    let folder: string | null;
    try {
      folder = await pickSingleClipExportFolder();
    } catch (error) {
      setStatus(exportStatus.failed(error));
      return;
    }
    if (!folder) {
      setStatus(exportStatus.cancelled);
      return;
    }
    const context = registerExportContext(register, clip, getActivePresentation(), nowIso());
    setExportForm({ ...context, clip, outputFolder: folder, fileName: clipExportFileName(clip), error: "" });
  };

  const confirmExport = async () => {
    const form = exportForm;
    if (!form) return;
    const check = validateExportFileName(form.fileName);
    if (check.error) {
      setExportForm({ ...form, error: check.error });
      return;
    }
    setExportForm(null);
    setStatus(exportStatus.rendering);
    try {
      await runSingleClipExport({
        presentation: form.presentation,
        listId: form.listId,
        clip: form.clip,
        outputFolder: form.outputFolder,
        outputName: check.fileName,
      });
      setStatus(exportStatus.completed);
    } catch (error) {
      setStatus(exportStatus.failed(error));
    }
  };

  const openMatrix = async () => {
    const session = readActiveSession();
    // A matrix window already open is shown again for the session rather than closed: its end
    // would bring the workflow window back in `main`'s page, possibly after the hide below.
    const layout = session?.workflowId ? await saveAndHideWorkflowWindow(session.workflowId, session.projectId) : null;
    await openMatrixWindow({
      layout,
      projectId: session?.projectId ?? null,
      replacedWorkflowId: session?.workflowId ?? null,
      replacedWorkflowLayout: layout,
    });
  };

  // Rows call the handlers of the latest render.
  rowActions.current = {
    pointerDown: onRowPointerDown,
    click: onRowClick,
    doubleClick: onRowDoubleClick,
    keyDown: onRowKeyDown,
    review,
    openCategory,
    chooseCategory,
    closeCategory: () => setCategoryEditingId(null),
    openDescriptors,
    openNotes,
    changeNotes: (register, text) => setNotesEdit({ itemId: register.id, text }),
    commitNotes: () => {
      if (notesEdit) commitNotes(notesEdit);
    },
    cancelNotes: () => setNotesEdit(null),
  };

  const gridTemplate = columnGridTemplate(widths);
  const playLabel = t("common.play");
  const headers: { key: RegisterFeedColumnKey; label: string; resizeLabel?: string; title?: string }[] = [
    { key: "sequence", label: "#" },
    { key: "play", label: "▶", resizeLabel: playLabel, title: playLabel },
    { key: "time", label: t("common.time") },
    { key: "category", label: t("common.category") },
    { key: "descriptors", label: t("common.descriptors") },
    { key: "notes", label: t("common.notes") },
  ];
  const popoverRegister = popover ? items.find((item) => item.id === popover.itemId) ?? null : null;
  const newestFirst = sortOrder === "newest-first";

  return (
    <div className="korvi-window register-feed-page">
      <header className="register-feed-header">
        <div className="register-feed-heading">
          <h1 className="register-feed-title">{t("registerFeed.title")}</h1>
          {status && <p className="register-feed-status">{status}</p>}
        </div>
        <span className="register-feed-count">{t("registerFeed.itemCount", { count: items.length })}</span>
      </header>
      <div className="register-feed-scroll">
        <div className="register-feed-content" style={{ minWidth: totalColumnWidth(widths) }}>
          <div className="register-feed-toolbar" role="toolbar">
            <label className="register-feed-limit">
              <span>{t("registerFeed.showClips")}</span>
              <select
                value={String(limit)}
                onChange={(event) => setLimit(event.target.value === "all" ? "all" : (Number(event.target.value) as RegisterFeedPageSize))}
              >
                {registerFeedPageSizes.map((size) => (
                  <option key={size} value={String(size)}>
                    {size === "all" ? t("registerFeed.all") : size}
                  </option>
                ))}
              </select>
            </label>
            <span className="register-feed-separator" aria-hidden="true" />
            <Tooltip label={t(newestFirst ? "registerFeed.sortDescending" : "registerFeed.sortAscending")} side="bottom">
              <button
                type="button"
                className="register-feed-tool"
                aria-label={t(newestFirst ? "registerFeed.sortDescending" : "registerFeed.sortAscending")}
                onClick={() => setSortOrder(newestFirst ? "oldest-first" : "newest-first")}
              >
                <SortIcon newestFirst={newestFirst} />
              </button>
            </Tooltip>
            <Tooltip label={t("registerFeed.undoLastClip")} side="bottom">
              <button type="button" className="register-feed-tool" aria-label={t("registerFeed.undoLastClip")} disabled={items.length === 0} onClick={undoLast}>
                ↶
              </button>
            </Tooltip>
            <Tooltip label={t("registerFeed.deleteSelectedClip")} side="bottom">
              <button type="button" className="register-feed-tool" aria-label={t("registerFeed.deleteSelectedRegister")} onClick={askDeleteSelected}>
                <BinIcon />
              </button>
            </Tooltip>
            <span className="register-feed-separator" aria-hidden="true" />
            <Tooltip label={t("common.exportVideo")} side="bottom">
              <button
                type="button"
                className="register-feed-tool register-feed-tool-text"
                aria-label={t("common.exportVideo")}
                disabled={!selectedRegister || selectedRegister.isRecording}
                onClick={() => void startExport()}
              >
                {t("common.exportVideo")}
              </button>
            </Tooltip>
            <span className="register-feed-separator" aria-hidden="true" />
            <Tooltip label={t("common.matrix")} side="bottom">
              <button type="button" className="register-feed-tool" aria-label={t("registerFeed.openMatrix")} onClick={() => void openMatrix().catch(() => undefined)}>
                ▦
              </button>
            </Tooltip>
          </div>
          <div className="register-feed-table" role="table">
            <div className="register-feed-header-row" role="row" style={{ gridTemplateColumns: gridTemplate }}>
              {headers.map((header, index) => (
                <ResizableHeaderCell
                  key={header.key}
                  label={header.label}
                  title={header.title ?? header.label}
                  resizeLabel={header.resizeLabel}
                  isLast={index === headers.length - 1}
                  onResizeStart={(event) => startResize(header.key, event)}
                />
              ))}
            </div>
            {items.length === 0 ? (
              <div className="register-feed-empty">
                <p className="register-feed-empty-title">{t("registerFeed.waitingForTagging")}</p>
                <p className="register-feed-empty-hint">{t("registerFeed.waitingHint")}</p>
              </div>
            ) : (
              rows.map((register) => {
                const rowState: RegisterFeedRowState = register.isRecording
                  ? "recording"
                  : register.id === reviewingId
                    ? "reviewing"
                    : register.id === selectedId
                      ? "selected"
                      : "plain";
                const chips = descriptorChips(register, descriptorOptions);
                return (
                  <RegisterFeedRow
                    key={register.id}
                    register={register}
                    rowState={rowState}
                    selected={register.id === selectedId}
                    descriptorText={chips.length > 0 ? chips.map((chip) => chip.name).join("; ") : "-"}
                    gridTemplate={gridTemplate}
                    categoryOptions={categoryEditingId === register.id ? categoryOptions : null}
                    notesText={notesEdit?.itemId === register.id ? notesEdit.text : null}
                    t={t}
                    actions={rowActions}
                  />
                );
              })
            )}
          </div>
        </div>
      </div>
      <AnchoredPopover
        anchorRect={popoverRegister ? popover!.anchorRect : null}
        className="register-feed-popover"
        width={256}
        maxHeight={220}
        measureAnchor={() => (popoverAnchor.current?.isConnected ? rectOf(popoverAnchor.current) : null)}
        onClose={() => setPopover(null)}
      >
        {popoverRegister && (
          <>
            <div className="register-feed-popover-header">
              <span className="register-feed-popover-label">{t("common.descriptors")}</span>
              <button type="button" className="register-feed-popover-close" aria-label={t("common.close")} onClick={() => setPopover(null)}>
                ×
              </button>
            </div>
            <DescriptorChipList
              names={descriptorChips(popoverRegister, descriptorOptions).map((chip) => chip.name)}
              emptyLabel={t("registerFeed.noDescriptorsAttached")}
              getKey={(name, index) => `${descriptorChips(popoverRegister, descriptorOptions)[index]?.id ?? name}-${index}`}
              onRemove={(_name, index) => removeDescriptor(popoverRegister, index)}
            />
          </>
        )}
      </AnchoredPopover>
      {pendingDelete && (
        <ConfirmDialog
          title={t("registerFeed.deleteSelectedClip")}
          body={t("registerFeed.deleteSelectedRegisterConfirm")}
          confirmLabel={t("common.delete")}
          cancelLabel={t("common.cancel")}
          onConfirm={() => {
            const ids = pendingDelete;
            setPendingDelete(null);
            deleteIds(ids);
          }}
          onCancel={() => setPendingDelete(null)}
        />
      )}
      {exportForm && (
        <SingleClipExportDialog
          form={exportForm}
          label={t("common.exportVideo")}
          closeLabel={t("registerFeed.cancelExport")}
          onFileNameChange={(fileName) => setExportForm((form) => (form ? { ...form, fileName, error: "" } : form))}
          onCancel={() => setExportForm(null)}
          onConfirm={() => void confirmExport()}
        />
      )}
    </div>
  );
}
