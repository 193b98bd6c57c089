// The playlist window: the editor of the active presentation. On the left the structure of lists
// and title cards, on the right the clips of the current list. Every change goes through a store
// operation and the page takes what the operation returns.
import {
  closestCenter,
  DndContext,
  DragOverlay,
  PointerSensor,
  useDroppable,
  useSensor,
  useSensors,
  type DragEndEvent,
  type DragOverEvent,
  type DragStartEvent,
} from "@dnd-kit/core";
import { SortableContext, verticalListSortingStrategy } from "@dnd-kit/sortable";
import { useCallback, useEffect, useMemo, useRef, useState, type MouseEvent as ReactMouseEvent, type ReactNode } from "react";
import { moveProjectRecordsBack, requestInactiveProjectsMoveOut } from "../data/projectRecordsArchive";
import { listProjects, loadProject, type Project } from "../data/projects";
import { ProduceMenu } from "../export/ProduceMenu";
import { useProduceExport } from "../export/useProduceExport";
import { useI18n } from "../i18n";
import {
  installClipReviewHotkeys,
  installPlaybackHotkeys,
  isTextEntryTarget,
  reviewRegisterClip,
  subscribeClipReview,
} from "../live-tagging/playbackSync";
import { writeProjectSession } from "../live-tagging/registerFeedStore";
import { InlineEditInput } from "../live-tagging/InlineEditInput";
import { userFacingErrorMessage } from "../live-tagging/userFacingErrorMessage";
import { Tooltip } from "../live-tagging/Tooltip";
import {
  closePresentationModeWindow,
  isPresentationModeWindowOpen,
  openClipEditorWindow,
  openMatrixWindow,
  openPresentationModeWindow,
  openVideoExportSettingsWindow,
  publishPresentationModeWindowStatus,
  focusOrOpenVideoWindow,
  subscribePresentationModeWindowStatus,
} from "../shell/windows";
import { readPlaylist, removeRegisterFromPlaylist, reorderPlaylistClips, subscribePlaylist, updatePlaylistClip } from "./playlistStore";
import type { PlaylistClip, PlaylistClipPatch } from "./playlistTypes";
import {
  clipDropPlaceholderHeight,
  clipDropSide,
  clipOrderAfterDrop,
  listDropIndicator,
  movingClipIds,
  nearestDropTarget,
  structureOrderAfterDrop,
  type DropCandidate,
  type ListDropIndicator,
} from "./playlistDrops";
import {
  BinIcon,
  ClipDragPreview,
  ClipDropPlaceholder,
  PresentationClipRow,
  PresentationListRow,
  PresentationTitleCardRow,
  type EditState,
} from "./PlaylistRows";
import {
  clickedClipSelection,
  formatClockDuration,
  playlistColumns,
  playlistColumnTemplate,
  playlistTableWidth,
  readPlaylistColumnWidths,
  resizedColumnWidth,
  writePlaylistColumnWidths,
  type PlaylistColumnKey,
  type PlaylistColumnWidths,
} from "./playlistWindowRules";
import {
  addPresentationList,
  clearPresentationTitleCard,
  deletePresentationList,
  deleteTitleCard,
  findTitleCard,
  getActivePresentation,
  insertTitleCard,
  moveClipsBetweenPresentationLists,
  presentationListClips,
  publishPresentationTitleCard,
  removeClipFromPresentationList,
  renameActivePresentation,
  renamePresentationList,
  renameTitleCard,
  reorderPresentationListItems,
  reorderPresentationStructure,
  setActivePresentationList,
  storeEditedTitleCard,
  subscribePresentations,
  updatePresentationClip,
} from "./presentationsStore";
import { listClipDurationSeconds, orderedListItems, playlistClipToRegister, presentationStructure } from "./presentationTimeline";
import type { Presentation, PresentationClipItem, PresentationTitleCard } from "./presentationTypes";
import { createSequencedPlayback, showPageSequence, type SequencedPlayback } from "./sequencedPlayback";
import { subscribeRefusedWrites } from "./storeWriteRefusals";
import { TitleCardEditor } from "./TitleCardEditor";
import { ResizableHeaderCell } from "../live-tagging/ResizableHeaderCell";
import "./PlaylistWindowPage.css";

type EditKind = "presentation" | "list" | "clip" | "titleCard" | "notes";

interface Editing {
  kind: EditKind;
  id: string | null;
  text: string;
}

type DragState =
  | { type: "list"; id: string; indicator: ListDropIndicator | null }
  | { type: "title_card"; id: string; overId: string | null }
  | { type: "clip"; id: string; sourceListId: string | null; overClipId: string | null; targetListId: string | null }
  | null;

// No scrolling by the drag itself: in a long list the library's edge scrolling moved the table
// under a pointer that was still aiming at a visible row (the wheel still scrolls while dragging).
const dragAutoScroll = false as const;

// The drop target nearest to the dragged row's centre, measured on the page at the moment of the
// drop. The library's own answer comes from its last render and its own rectangles, which in a
// long list were several rows away from the row the pointer had reached.
function dropTargetAt(point: { x: number; y: number }): { id: string; type: string } | null {
  const kinds: [string, string][] = [
    [".playlist-table [data-clip-id]", "clip"],
    ["[data-list-id]", "list"],
    ["[data-card-id]", "title_card"],
    ["[data-dropzone]", "zone"],
  ];
  const candidates: DropCandidate[] = [];
  for (const [selector, type] of kinds) {
    for (const element of document.querySelectorAll<HTMLElement>(selector)) {
      const id = element.dataset.clipId ?? element.dataset.listId ?? element.dataset.cardId ?? element.dataset.dropzone;
      if (!id) continue;
      const box = element.getBoundingClientRect();
      const transform = getComputedStyle(element).transform || element.style.transform || "none";
      candidates.push({ id, type, box: { left: box.left, top: box.top, width: box.width, height: box.height }, transform });
    }
  }
  return nearestDropTarget(point, candidates);
}

export const structureDropZoneId = "presentation-structure-dropzone";
export const timelineDropZoneId = "presentation-timeline-dropzone";

interface DragData {
  type?: string;
  sourceListId?: string | null;
}

function dragData(value: unknown): DragData {
  return typeof value === "object" && value !== null ? (value as DragData) : {};
}

// The presentation and the clips of one of its lists, as the page shows them.
function viewOf(presentation: Presentation | null, listId: string | null) {
  if (presentation === null) return { presentation, currentListId: null, clips: readPlaylist().clips };
  return { presentation, currentListId: listId, clips: presentationListClips(presentation, listId) };
}

function DropZone({ id, className, children }: { id: string; className: string; children: ReactNode }) {
  const { setNodeRef, isOver } = useDroppable({ id, data: { type: "zone" } });
  return (
    <section ref={setNodeRef} className={`${className}${isOver ? " is-drop-over" : ""}`} data-dropzone={id}>
      {children}
    </section>
  );
}

function ProduceIcon() {
  return (
    <svg viewBox="0 0 16 16" width="16" height="16" aria-hidden="true">
      <rect x="1.5" y="3" width="9" height="10" rx="1.5" fill="none" stroke="currentColor" strokeWidth="1.4" />
      <path d="M10.5 6.5l4-2v7l-4-2z" fill="currentColor" />
    </svg>
  );
}

function SettingsIcon() {
  return (
    <svg viewBox="0 0 16 16" width="16" height="16" aria-hidden="true">
      <circle cx="8" cy="8" r="2.2" fill="none" stroke="currentColor" strokeWidth="1.4" />
      <path d="M8 1.5v2M8 12.5v2M1.5 8h2M12.5 8h2M3.4 3.4l1.4 1.4M11.2 11.2l1.4 1.4M3.4 12.6l1.4-1.4M11.2 4.8l1.4-1.4" stroke="currentColor" strokeWidth="1.4" />
    </svg>
  );
}

function MatrixIcon() {
  return (
    <svg viewBox="0 0 16 16" width="16" height="16" aria-hidden="true">
      <path d="M2 2h5v5H2zM9 2h5v5H9zM2 9h5v5H2zM9 9h5v5H9z" fill="none" stroke="currentColor" strokeWidth="1.3" />
    </svg>
  );
}

export function PlaylistWindowPage() {
  const { t } = useI18n();
  const initial = useMemo(() => {
    const presentation = getActivePresentation();
    return viewOf(presentation, presentation?.activeListId ?? null);
  }, []);
  const [presentation, setPresentation] = useState<Presentation | null>(initial.presentation);
  const [currentListId, setCurrentListId] = useState<string | null>(initial.currentListId);
  const [clips, setClips] = useState<PlaylistClip[]>(initial.clips);
  const [reviewingClipId, setReviewingClipId] = useState<string | null>(null);
  const [selectedClipIds, setSelectedClipIds] = useState<string[]>([]);
  const [anchorClipId, setAnchorClipId] = useState<string | null>(null);
  const [selectedTitleCardId, setSelectedTitleCardId] = useState<string | null>(null);
  const [editing, setEditing] = useState<Editing | null>(null);
  const [pendingDeleteClipId, setPendingDeleteClipId] = useState<string | null>(null);
  const [pendingDeleteListId, setPendingDeleteListId] = useState<string | null>(null);
  const [presentationModeOpen, setPresentationModeOpen] = useState(false);
  const [produceMenuOpen, setProduceMenuOpen] = useState(false);
  const [matrixPickerOpen, setMatrixPickerOpen] = useState(false);
  const [projects, setProjects] = useState<Project[]>([]);
  const [titleCardInEditor, setTitleCardInEditor] = useState<PresentationTitleCard | null>(null);
  const [statusText, setStatusText] = useState("");
  const [columnWidths, setColumnWidths] = useState<PlaylistColumnWidths>(readPlaylistColumnWidths);
  const [drag, setDrag] = useState<DragState>(null);

  const toolbarRef = useRef<HTMLDivElement>(null);
  // The status text last set for a refused write, so that a later stored save can take it away.
  const refusalStatusRef = useRef<string | null>(null);
  const matrixFailureRef = useRef<string | null>(null);
  const presentationRef = useRef(presentation);
  presentationRef.current = presentation;
  const currentListIdRef = useRef(currentListId);
  currentListIdRef.current = currentListId;
  const editingRef = useRef(editing);
  editingRef.current = editing;
  const selectedTitleCardRef = useRef(selectedTitleCardId);
  selectedTitleCardRef.current = selectedTitleCardId;
  // Set while an edit is being cancelled: the blur that follows Escape must not commit.
  const cancelledEdits = useRef(new Set<EditKind>());
  // Set from the start of a clip drag to the tick after its end: the release's click is ignored.
  const dragEndedRef = useRef(false);

  const currentList = presentation?.lists.find((list) => list.listId === currentListId) ?? presentation?.lists[0] ?? null;
  const effectiveListId = currentList?.listId ?? null;
  const produce = useProduceExport({
    presentation,
    selectedClipIds,
    clips,
    currentListId: effectiveListId,
    setStatus: setStatusText,
    closeMenu: () => setProduceMenuOpen(false),
  });
  const clipMap = useMemo(() => new Map((presentation?.clips ?? []).map((clip) => [clip.clipId, clip])), [presentation]);
  const structure = useMemo(() => presentationStructure(presentation?.lists ?? []), [presentation]);
  const totalDuration = useMemo(
    () => (presentation?.lists ?? []).reduce((total, list) => total + listClipDurationSeconds(list, clipMap), 0),
    [presentation, clipMap],
  );
  // Without a presentation the table shows the playlist's clips, each as its own item.
  const clipRows = useMemo(() => {
    if (presentation === null) {
      return clips.map((clip, index) => ({ clip, itemOrderIndex: index + 1 }));
    }
    return orderedListItems(currentList)
      .filter((item): item is PresentationClipItem => item.type === "clip")
      .flatMap((item) => {
        const clip = clipMap.get(item.clipId);
        return clip ? [{ clip, itemOrderIndex: item.orderIndex }] : [];
      });
  }, [presentation, currentList, clipMap, clips]);
  const rowClipIds = useMemo(() => clipRows.map((row) => row.clip.clipId), [clipRows]);
  const pageClipIds = useMemo(() => clips.map((clip) => clip.clipId), [clips]);
  const projectIds = useMemo(() => {
    if (!presentation) return [];
    const ids = [presentation.projectId, ...presentation.clips.map((clip) => clip.projectId)];
    return [...new Set(ids.filter((id): id is string => typeof id === "string" && id !== ""))];
  }, [presentation]);

  // Sequenced playback of the presentation from a list, clip or card: one cursor and one timer
  // for the window, walking the page's latest presentation.
  const sequenceRef = useRef<SequencedPlayback | null>(null);
  if (sequenceRef.current === null) {
    sequenceRef.current = createSequencedPlayback({
      latestPresentation: () => presentationRef.current,
      reviewClip: reviewRegisterClip,
      openVideoWindow: focusOrOpenVideoWindow,
      publishTitleCard: publishPresentationTitleCard,
      clearTitleCard: clearPresentationTitleCard,
    });
  }
  const startSequencedPlayback = useCallback(
    (listId: string, itemKey: string | null = null, from: Presentation | null = presentationRef.current) =>
      sequenceRef.current?.start(listId, itemKey, from),
    [],
  );
  // Closing the window ends the walk.
  useEffect(() => {
    const sequence = sequenceRef.current;
    if (sequence) showPageSequence(sequence);
    return () => {
      sequence?.cancel();
      if (sequence) showPageSequence(null, sequence);
    };
  }, []);

  const takePresentation = useCallback((next: Presentation | null, listId: string | null = currentListIdRef.current) => {
    if (next === null) return;
    setPresentation(next);
    setClips(presentationListClips(next, listId));
  }, []);

  const keepSelection = useCallback((ids: readonly string[]) => {
    const present = new Set(ids);
    setSelectedClipIds((selected) => selected.filter((id) => present.has(id)));
  }, []);

  const rereadStore = useCallback(() => {
    const active = getActivePresentation();
    const view = viewOf(active, active?.activeListId ?? null);
    setPresentation(view.presentation);
    setCurrentListId(view.currentListId);
    setClips(view.clips);
  }, []);

  useEffect(() => {
    document.title = t("presentation.mode");
  }, [t]);

  useEffect(() => {
    const stops = [
      subscribePlaylist((snapshot) => {
        if (getActivePresentation() !== null) return;
        setClips(snapshot.clips);
        keepSelection(snapshot.clips.map((clip) => clip.clipId));
      }),
      subscribePresentations(() => rereadStore()),
      subscribeClipReview((message) => {
        if (message.type === "clip-review:start") setReviewingClipId(`playlist-${message.item.id}`);
        else if (message.type === "clip-review:stop") setReviewingClipId(null);
      }),
      subscribePresentationModeWindowStatus((status) => {
        if (typeof status.isOpen === "boolean") setPresentationModeOpen(status.isOpen);
      }),
      subscribeRefusedWrites(() => {
        refusalStatusRef.current = t("presentation.changeNotSaved");
        setStatusText(refusalStatusRef.current);
      }),
      installClipReviewHotkeys(),
      installPlaybackHotkeys(),
    ];
    let ended = false;
    listProjects()
      .then((list) => {
        if (!ended) setProjects(list);
      })
      .catch(() => {
        if (!ended) setProjects([]);
      });
    setPresentationModeOpen(false);
    isPresentationModeWindowOpen()
      .then((open) => {
        if (ended) return;
        setPresentationModeOpen(open);
        // An outdated "open" record of a window that is gone is cleared.
        if (!open) publishPresentationModeWindowStatus(false);
      })
      .catch(() => {});
    return () => {
      ended = true;
      for (const stop of stops) stop();
    };
  }, [keepSelection, rereadStore, t]);

  useEffect(() => {
    if (presentationModeOpen) setProduceMenuOpen(false);
  }, [presentationModeOpen]);

  // ---- Inline edits

  const startEdit = (kind: EditKind, id: string | null, text: string) => setEditing({ kind, id, text });

  const editFor = (kind: EditKind, id: string | null, commit: (text: string) => void): EditState | null => {
    if (!editing || editing.kind !== kind || editing.id !== id) return null;
    return {
      text: editing.text,
      onChange: (text) => setEditing((current) => (current && current.kind === kind ? { ...current, text } : current)),
      onCommit: () => {
        const current = editingRef.current;
        if (!current || current.kind !== kind || current.id !== id) return;
        editingRef.current = null;
        setEditing(null);
        if (cancelledEdits.current.has(kind)) return;
        commit(current.text);
      },
      onCancel: () => {
        cancelledEdits.current.add(kind);
        editingRef.current = null;
        setEditing(null);
        setTimeout(() => cancelledEdits.current.delete(kind), 0);
      },
    };
  };

  // ---- Operations

  const activateList = (listId: string) => {
    const next = setActivePresentationList(listId) ?? presentationRef.current;
    if (!next || !next.lists.some((list) => list.listId === listId)) return;
    setPresentation(next);
    setCurrentListId(listId);
    setClips(presentationListClips(next, listId));
    setSelectedClipIds([]);
    setSelectedTitleCardId(null);
    startSequencedPlayback(listId, null, next);
  };

  const addList = () => {
    const next = addPresentationList(t("presentation.newList"));
    if (!next) return;
    const list = next.lists.find((entry) => entry.listId === next.activeListId);
    setCurrentListId(next.activeListId);
    takePresentation(next, next.activeListId);
    if (list) startEdit("list", list.listId, list.name);
  };

  const confirmDeleteList = () => {
    const listId = pendingDeleteListId;
    setPendingDeleteListId(null);
    if (!listId) return;
    const next = deletePresentationList(listId);
    if (!next) return;
    setCurrentListId(next.activeListId);
    takePresentation(next, next.activeListId);
  };

  const addTitleCard = () => {
    if (!effectiveListId) return;
    takePresentation(insertTitleCard(effectiveListId, { insertAt: "start", placement: "structure" }));
  };

  const selectTitleCard = (card: PresentationTitleCard) => {
    const stored = findTitleCard(presentationRef.current, card.id) ?? card;
    setSelectedTitleCardId(stored.id);
    setSelectedClipIds([]);
    setAnchorClipId(null);
    publishPresentationTitleCard(stored);
    startSequencedPlayback(stored.listId, stored.id);
  };

  const openTitleCard = (card: PresentationTitleCard) => {
    setTitleCardInEditor(findTitleCard(presentationRef.current, card.id) ?? card);
  };

  // The title-card editor hands its edited card back here; it closes only once the card is stored,
  // so a design that storage refused is not shown as saved and stays in the editor.
  const saveTitleCardFromEditor = (card: PresentationTitleCard): boolean => {
    const { presentation: next, stored } = storeEditedTitleCard(card.id, card);
    if (!stored) return false;
    // The refusal of an earlier try is no longer true once the card is stored.
    setStatusText((status) => (status === refusalStatusRef.current ? "" : status));
    takePresentation(next);
    const saved = findTitleCard(next, card.id) ?? card;
    setSelectedTitleCardId(saved.id);
    setTitleCardInEditor(null);
    publishPresentationTitleCard(saved);
    return true;
  };

  const removeTitleCard = useCallback(
    (cardId: string) => {
      const next = deleteTitleCard(cardId);
      if (next) {
        const keptListId = currentListIdRef.current ?? next.activeListId;
        setCurrentListId(keptListId);
        takePresentation(next, keptListId);
      }
      setSelectedTitleCardId(null);
      setTitleCardInEditor((open) => (open?.id === cardId ? null : open));
    },
    [takePresentation],
  );

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Delete" && event.key !== "Backspace") return;
      const cardId = selectedTitleCardRef.current;
      if (!cardId) return;
      const target = event.target as HTMLElement | null;
      if (target && (target.tagName === "INPUT" || target.tagName === "TEXTAREA" || target.tagName === "SELECT")) return;
      if (isTextEntryTarget(event.target)) return;
      event.preventDefault();
      removeTitleCard(cardId);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [removeTitleCard]);

  const reviewClip = (clip: PlaylistClip) => {
    setReviewingClipId(clip.clipId);
    void reviewRegisterClip(playlistClipToRegister(clip)).catch(() => {});
  };

  // With no active presentation in the store, the change goes to the playlist.
  const patchClip = (clipId: string, patch: PlaylistClipPatch) => {
    const next = updatePresentationClip(clipId, patch);
    if (next) {
      takePresentation(next);
      return;
    }
    setClips(updatePlaylistClip(clipId, patch));
  };

  const removeClip = (clip: PlaylistClip) => {
    const listId = presentationRef.current ? effectiveListId : null;
    const next = listId ? removeClipFromPresentationList(listId, clip.clipId) : null;
    if (next) takePresentation(next);
    else setClips(removeRegisterFromPlaylist(clip.registerId));
    setPendingDeleteClipId(null);
    setSelectedTitleCardId(null);
    setSelectedClipIds((selected) => selected.filter((id) => id !== clip.clipId));
    setReviewingClipId((reviewing) => (reviewing === clip.clipId ? null : reviewing));
  };

  const clickClip = (clip: PlaylistClip, event: ReactMouseEvent) => {
    if (dragEndedRef.current) return;
    const result = clickedClipSelection(
      pageClipIds,
      { selectedClipIds, anchorClipId },
      clip.clipId,
      { shiftKey: event.shiftKey, toggleKey: event.ctrlKey || event.metaKey },
    );
    setSelectedClipIds(result.selectedClipIds);
    setAnchorClipId(result.anchorClipId);
    setSelectedTitleCardId(null);
    if (result.playFromClip && currentListId) startSequencedPlayback(currentListId, clip.clipId);
  };

  const startResize = (key: PlaylistColumnKey, event: ReactMouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    const startX = event.clientX;
    const startWidth = columnWidths[key];
    const onMove = (move: MouseEvent) => {
      setColumnWidths((widths) => {
        const next = { ...widths, [key]: resizedColumnWidth(key, startWidth, startX, move.clientX) };
        writePlaylistColumnWidths(next);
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

  const openMatrixFor = async (project: Project) => {
    // The picked game's records come back from the database before the matrix reads them.
    await moveProjectRecordsBack(project.id);
    writeProjectSession(project.id, null, { videoPath: project.videoPath, videoFilename: project.videoFilename });
    setMatrixPickerOpen(false);
    setStatusText((status) => (status === matrixFailureRef.current ? "" : status));
    requestInactiveProjectsMoveOut();
    void openMatrixWindow({ projectId: project.id }).catch(() => {});
  };

  // A game that could not be loaded or brought back stays where it is, and the coach is told why
  // no matrix opened (a full local storage says so in its own words).
  const showMatrixFailure = (failure: unknown) => {
    setMatrixPickerOpen(false);
    matrixFailureRef.current = userFacingErrorMessage(failure, t("errors.loadProject"));
    setStatusText(matrixFailureRef.current);
  };

  const pressMatrix = () => {
    setProduceMenuOpen(false);
    if (projectIds.length === 1) {
      const [projectId] = projectIds;
      const known = projects.find((project) => project.id === projectId);
      const found = known ? Promise.resolve(known) : loadProject(projectId);
      found.then(openMatrixFor).catch(showMatrixFailure);
      return;
    }
    setMatrixPickerOpen((open) => !open);
  };

  const pickerProjects = useMemo(() => {
    if (projectIds.length === 0) return projects;
    const named = projects.filter((project) => projectIds.includes(project.id));
    return named.length > 0 ? named : projects;
  }, [projects, projectIds]);

  const switchPresentationMode = (on: boolean) => {
    if (on) {
      openPresentationModeWindow({ clipId: null, listId: currentListId ?? null })
        .then(() => setPresentationModeOpen(true))
        .catch(() => setPresentationModeOpen(false));
    } else {
      closePresentationModeWindow()
        .then(() => setPresentationModeOpen(false))
        .catch(() => setPresentationModeOpen(false));
    }
  };

  // ---- Drag and drop

  // Where the dragged row and the pointer were when the drag started, and where the pointer is.
  const dragOriginRef = useRef<{ row: { x: number; y: number }; pointer: { x: number; y: number } } | null>(null);
  const lastPointerRef = useRef<{ x: number; y: number } | null>(null);
  useEffect(() => {
    const onMove = (event: PointerEvent) => {
      if (dragOriginRef.current) lastPointerRef.current = { x: event.clientX, y: event.clientY };
    };
    window.addEventListener("pointermove", onMove, true);
    return () => window.removeEventListener("pointermove", onMove, true);
  }, []);

  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: 4 } }));
  const structureIdList = useMemo(() => structure.map((entry) => entry.id), [structure]);
  const listOrder = useMemo(() => (presentation?.lists ?? []).map((list) => list.listId), [presentation]);

  const movingIds = drag?.type === "clip" ? movingClipIds(pageClipIds, selectedClipIds, drag.id) : [];

  const onDragStart = ({ active, activatorEvent }: DragStartEvent) => {
    const data = dragData(active.data.current);
    const id = String(active.id);
    const escaped = CSS.escape(id);
    const start = document
      .querySelector(`.playlist-table [data-clip-id="${escaped}"], [data-list-id="${escaped}"], [data-card-id="${escaped}"]`)
      ?.getBoundingClientRect();
    const press = activatorEvent as PointerEvent | null;
    dragOriginRef.current =
      start && press && typeof press.clientX === "number"
        ? { row: { x: start.left + start.width / 2, y: start.top + start.height / 2 }, pointer: { x: press.clientX, y: press.clientY } }
        : null;
    lastPointerRef.current = dragOriginRef.current ? { ...dragOriginRef.current.pointer } : null;
    if (data.type === "list") {
      setDrag({ type: "list", id, indicator: null });
    } else if (data.type === "title_card") {
      setDrag({ type: "title_card", id, overId: null });
      setSelectedClipIds([]);
    } else if (data.type === "clip") {
      dragEndedRef.current = true;
      setDrag({ type: "clip", id, sourceListId: data.sourceListId ?? null, overClipId: null, targetListId: null });
      if (!selectedClipIds.includes(id)) {
        setSelectedClipIds([id]);
        setAnchorClipId(id);
      }
    }
  };

  const onDragOver = ({ over }: DragOverEvent) => {
    const overId = over ? String(over.id) : null;
    const overType = dragData(over?.data.current).type;
    setDrag((current) => {
      if (!current) return current;
      if (current.type === "list") {
        const indicator = overId && overType === "list" ? listDropIndicator(listOrder, current.id, overId) : null;
        return { ...current, indicator };
      }
      if (current.type === "title_card") return { ...current, overId };
      if (overId && overType === "list") {
        return { ...current, overClipId: null, targetListId: overId === current.sourceListId ? null : overId };
      }
      return { ...current, targetListId: null, overClipId: overId };
    });
  };

  const endDrag = (wasClip: boolean) => {
    setDrag(null);
    if (wasClip) setTimeout(() => (dragEndedRef.current = false), 0);
  };

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    const data = dragData(active.data.current);
    const activeId = String(active.id);
    const origin = dragOriginRef.current;
    dragOriginRef.current = null;
    const pointer = lastPointerRef.current;
    const measured =
      origin && pointer
        ? dropTargetAt({ x: origin.row.x + pointer.x - origin.pointer.x, y: origin.row.y + pointer.y - origin.pointer.y })
        : null;
    const overId = measured ? measured.id : over ? String(over.id) : null;
    const overType = measured ? measured.type : dragData(over?.data.current).type;
    const moving = drag?.type === "clip" ? movingIds : [activeId];
    endDrag(data.type === "clip");
    if (!overId) return;
    if (data.type === "list" || data.type === "title_card") {
      if (overType !== "list" && overType !== "title_card") return;
      const order = structureOrderAfterDrop(structureIdList, activeId, overId);
      if (order) takePresentation(reorderPresentationStructure(order));
      return;
    }
    if (data.type !== "clip") return;
    if (overType === "list") {
      const source = data.sourceListId ?? null;
      const current = presentationRef.current;
      if (!current || !source || source === overId || !current.lists.some((list) => list.listId === overId)) return;
      const next = moveClipsBetweenPresentationLists(source, overId, moving);
      if (!next) return;
      takePresentation(next);
      keepSelection(presentationListClips(next, currentListIdRef.current).map((clip) => clip.clipId));
      return;
    }
    if (overType !== "clip") return;
    if (presentationRef.current && effectiveListId) {
      const order = clipOrderAfterDrop(rowClipIds, moving, activeId, overId);
      if (order) takePresentation(reorderPresentationListItems(effectiveListId, order));
    } else if (!presentationRef.current) {
      const order = clipOrderAfterDrop(pageClipIds, moving, activeId, overId);
      if (order) setClips(reorderPlaylistClips(order));
    }
  };

  const onDragCancel = () => {
    dragOriginRef.current = null;
    endDrag(drag?.type === "clip");
  };

  // ---- Rendering

  const gridTemplate = playlistColumnTemplate(columnWidths);
  const tableWidth = playlistTableWidth(columnWidths);
  const presentationClipCount = presentation ? presentation.clips.length : clips.length;
  const dragClipRow = drag?.type === "clip" ? clipRows.find((row) => row.clip.clipId === drag.id) : undefined;
  const dragCard = drag?.type === "title_card" ? findTitleCard(presentation, drag.id) : null;
  const placeholderSide =
    drag?.type === "clip" && drag.overClipId ? clipDropSide(pageClipIds, drag.id, drag.overClipId) : null;
  const placeholder =
    placeholderSide && drag?.type === "clip" ? (
      <ClipDropPlaceholder count={movingIds.length} height={clipDropPlaceholderHeight(movingIds.length)} />
    ) : null;

  const titleEdit = editFor("presentation", null, (text) => {
    const next = renameActivePresentation(text);
    if (next) setPresentation(next);
  });

  return (
    <div className="playlist-window">
      <header className="playlist-header">
        <div className="playlist-header-main">
          <h1
            className="playlist-title"
            onDoubleClick={() => {
              if (presentation) startEdit("presentation", null, presentation.name);
            }}
          >
            {titleEdit ? (
              <InlineTitleInput edit={titleEdit} label={presentation?.name ?? ""} />
            ) : (
              (presentation?.name ?? t("presentation.noOpen"))
            )}
          </h1>
          <p className="playlist-summary">
            {t("presentation.clips", { count: presentationClipCount })} · {t("presentation.lists")}: {presentation?.lists.length ?? 0} ·{" "}
            {formatClockDuration(totalDuration)}
          </p>
          {statusText !== "" && (
            <p className="playlist-status" role="status">
              {statusText}
            </p>
          )}
        </div>
        <div className="playlist-toolbar" ref={toolbarRef}>
          {!presentationModeOpen && (
            <>
              <Tooltip label={t("common.produce")} side="bottom">
                <button
                  type="button"
                  className="playlist-tool-button"
                  aria-label={t("presentation.producePresentation")}
                  aria-expanded={produceMenuOpen}
                  onClick={() => {
                    setMatrixPickerOpen(false);
                    setProduceMenuOpen((open) => !open);
                  }}
                >
                  <ProduceIcon />
                </button>
              </Tooltip>
              <Tooltip label={t("common.settings")} side="bottom">
                <button
                  type="button"
                  className="playlist-tool-button"
                  aria-label={t("videoExport.title")}
                  onClick={() => {
                    setProduceMenuOpen(false);
                    setMatrixPickerOpen(false);
                    void openVideoExportSettingsWindow().catch(() => {});
                  }}
                >
                  <SettingsIcon />
                </button>
              </Tooltip>
              <Tooltip label={t("common.matrix")} side="bottom">
                <button type="button" className="playlist-tool-button" aria-label={t("common.matrix")} aria-expanded={matrixPickerOpen} onClick={pressMatrix}>
                  <MatrixIcon />
                </button>
              </Tooltip>
              <Tooltip label={t("presentation.titleCard")} side="bottom">
                <button
                  type="button"
                  className="playlist-tool-button playlist-tool-title-card"
                  aria-label={t("presentation.addTitleCard")}
                  disabled={!presentation || !effectiveListId}
                  onClick={addTitleCard}
                >
                  T
                </button>
              </Tooltip>
            </>
          )}
          <Tooltip label={t("presentation.mode")} side="bottom">
            <label className="playlist-mode-switch">
              <input
                type="checkbox"
                role="switch"
                checked={presentationModeOpen}
                onChange={(event) => switchPresentationMode(event.target.checked)}
              />
              <span className="playlist-mode-track" aria-hidden="true" />
              <span className="playlist-mode-label">{t("presentation.mode")}</span>
            </label>
          </Tooltip>
        </div>
        <ProduceMenu
          open={produceMenuOpen && !presentationModeOpen}
          toolbarRef={toolbarRef}
          singleClipEnabled={selectedClipIds.length === 1}
          onChoose={(action) => void produce.runAction(action)}
          onClose={() => setProduceMenuOpen(false)}
        />
        {produce.dialogs}
        {matrixPickerOpen && (
          <div className="playlist-popover playlist-project-picker" role="listbox" aria-label={t("common.matrix")}>
            {pickerProjects.length === 0 ? (
              <p className="playlist-muted">{t("projects.empty")}</p>
            ) : (
              pickerProjects.map((project) => (
                <button key={project.id} type="button" role="option" aria-selected={false} className="playlist-project-option" onClick={() => void openMatrixFor(project).catch(showMatrixFailure)}>
                  <span className="playlist-project-name">{project.name}</span>
                  <span className="playlist-muted">
                    {project.videoFilename || project.videoPath || t("videoPlayer.noVideoLoaded")} · {new Date(project.updatedAt).toLocaleDateString()}
                  </span>
                </button>
              ))
            )}
          </div>
        )}
      </header>

      <DndContext sensors={sensors} collisionDetection={closestCenter} autoScroll={dragAutoScroll} onDragStart={onDragStart} onDragOver={onDragOver} onDragEnd={onDragEnd} onDragCancel={onDragCancel}>
        <div className="playlist-body">
          <DropZone id={structureDropZoneId} className="playlist-structure-panel">
            <div className="playlist-structure-heading">
              <h2>
                {t("presentation.lists")} - {formatClockDuration(totalDuration)}
              </h2>
              <div className="playlist-structure-actions">
                <Tooltip label={t("presentation.newList")}>
                  <button type="button" className="playlist-icon-button playlist-add-list" aria-label={t("presentation.addList")} onClick={addList}>
                    +
                  </button>
                </Tooltip>
                <span className="playlist-delete-list">
                  <Tooltip label={t("presentation.deleteList")}>
                    <button
                      type="button"
                      className="playlist-icon-button"
                      aria-label={t("presentation.deleteList")}
                      disabled={!presentation || !effectiveListId}
                      onClick={() => effectiveListId && setPendingDeleteListId(effectiveListId)}
                    >
                      <BinIcon />
                    </button>
                  </Tooltip>
                  {pendingDeleteListId && (
                    <span className="playlist-popover playlist-confirm-popover">
                      <button type="button" className="playlist-confirm-yes" aria-label={t("presentation.confirmDeleteList")} onClick={confirmDeleteList}>
                        ✓
                      </button>
                      <button type="button" className="playlist-confirm-no" aria-label={t("presentation.cancelDeleteList")} onClick={() => setPendingDeleteListId(null)}>
                        ✕
                      </button>
                    </span>
                  )}
                </span>
              </div>
            </div>
            <div className="playlist-structure-columns" aria-hidden="true">
              <span>{t("common.name")}</span>
              <span>{t("common.no")}</span>
              <span>{t("common.time")}</span>
            </div>
            {!presentation || presentation.lists.length === 0 ? (
              <p className="playlist-muted playlist-empty">{t("presentation.noLists")}</p>
            ) : (
              <SortableContext items={structureIdList} strategy={verticalListSortingStrategy}>
                <div className="playlist-structure-rows">
                  {structure.map((entry) =>
                    entry.type === "list" ? (
                      <PresentationListRow
                        key={entry.id}
                        list={entry.list}
                        clipCount={entry.list.clipIds.filter((clipId) => clipMap.has(clipId)).length}
                        durationSeconds={listClipDurationSeconds(entry.list, clipMap)}
                        isCurrent={entry.id === effectiveListId}
                        isClipDropTarget={drag?.type === "clip" && drag.targetListId === entry.id}
                        dropIndicator={drag?.type === "list" && drag.indicator?.listId === entry.id ? drag.indicator.placement : null}
                        edit={editFor("list", entry.id, (text) => takePresentation(renamePresentationList(entry.id, text)))}
                        onActivate={() => activateList(entry.id)}
                        onStartRename={() => startEdit("list", entry.id, entry.list.name)}
                      />
                    ) : (
                      <PresentationTitleCardRow
                        key={entry.id}
                        card={entry.titleCard}
                        isSelected={entry.id === selectedTitleCardId}
                        edit={editFor("titleCard", entry.id, (text) => {
                          const trimmed = text.trim();
                          takePresentation(renameTitleCard(entry.id, trimmed === "" ? t("presentation.titleCard") : trimmed));
                        })}
                        onSelect={() => selectTitleCard(entry.titleCard)}
                        onOpen={() => openTitleCard(entry.titleCard)}
                        onStartRename={() => startEdit("titleCard", entry.id, entry.titleCard.name || t("presentation.titleCard"))}
                        onDelete={() => removeTitleCard(entry.id)}
                      />
                    ),
                  )}
                </div>
              </SortableContext>
            )}
          </DropZone>

          <DropZone id={timelineDropZoneId} className="playlist-table-panel">
            {clipRows.length === 0 ? (
              <div className="playlist-empty">
                <p>{t("presentation.noClips")}</p>
                <p className="playlist-muted">{t("presentation.addClipsFromMatrix")}</p>
              </div>
            ) : (
              <div className="playlist-table" role="table" style={{ width: tableWidth }}>
                <div className="playlist-table-header" role="row" style={{ gridTemplateColumns: gridTemplate }}>
                  {playlistColumns.map((column, index) => {
                    const header = column.header === "#" ? "#" : t(column.header);
                    return (
                      <ResizableHeaderCell
                        key={column.key}
                        label={header}
                        title={header}
                        isLast={index === playlistColumns.length - 1}
                        onResizeStart={(event) => startResize(column.key, event)}
                        className="playlist-header-cell"
                        textClassName="playlist-header-text"
                        handleClassName="playlist-resize-handle"
                      />
                    );
                  })}
                </div>
                <SortableContext items={rowClipIds} strategy={verticalListSortingStrategy}>
                  {clipRows.map(({ clip, itemOrderIndex }) => (
                      <PresentationClipRow
                        key={clip.clipId}
                        clip={clip}
                        dropBand={drag?.type === "clip" && drag.overClipId === clip.clipId && placeholderSide ? { side: placeholderSide, band: placeholder } : null}
                        itemOrderIndex={itemOrderIndex}
                        sourceListId={effectiveListId}
                        gridTemplate={gridTemplate}
                        isReviewing={reviewingClipId === clip.clipId}
                        isSelected={selectedClipIds.includes(clip.clipId)}
                        nameEdit={editFor("clip", clip.clipId, (text) => {
                          const trimmed = text.trim();
                          patchClip(clip.clipId, { clipName: trimmed === "" ? "Untitled Clip" : trimmed });
                        })}
                        notesEdit={editFor("notes", clip.clipId, (text) => patchClip(clip.clipId, { notes: text }))}
                        pendingDelete={pendingDeleteClipId === clip.clipId}
                        onRowClick={(event) => clickClip(clip, event)}
                        onRowDoubleClick={() => void openClipEditorWindow(clip.clipId).catch(() => {})}
                        onPlay={() => reviewClip(clip)}
                        onToggleVisible={() => patchClip(clip.clipId, { isVisible: !clip.isVisible })}
                        onStartRename={() => startEdit("clip", clip.clipId, clip.clipName || clip.categoryName || "Clip")}
                        onStartNotes={() => startEdit("notes", clip.clipId, clip.notes)}
                        onAskDelete={() => setPendingDeleteClipId(clip.clipId)}
                        onConfirmDelete={() => removeClip(clip)}
                        onCancelDelete={() => setPendingDeleteClipId(null)}
                        onEdit={() => void openClipEditorWindow(clip.clipId).catch(() => {})}
                      />
                  ))}
                </SortableContext>
              </div>
            )}
          </DropZone>
        </div>
        <DragOverlay dropAnimation={null}>
          {dragClipRow ? (
            <ClipDragPreview
              clip={dragClipRow.clip}
              itemOrderIndex={dragClipRow.clip.orderIndex}
              movingCount={movingIds.length}
              gridTemplate={gridTemplate}
            />
          ) : dragCard ? (
            <div className="playlist-card-preview">T · {dragCard.name || t("presentation.titleCard")}</div>
          ) : null}
        </DragOverlay>
      </DndContext>
      {titleCardInEditor && (
        <TitleCardEditor
          titleCard={titleCardInEditor}
          onSave={saveTitleCardFromEditor}
          onClose={() => setTitleCardInEditor(null)}
        />
      )}
    </div>
  );
}

function InlineTitleInput({ edit, label }: { edit: EditState; label: string }) {
  return (
    <InlineEditInput
      className="playlist-inline-input playlist-title-input"
      aria-label={label}
      value={edit.text}
      onChange={edit.onChange}
      onCommit={edit.onCommit}
      onCancel={edit.onCancel}
    />
  );
}
