// The matrix ("Tactical clip discovery"): the registers of one project counted by category and
// descriptor. A cell lists its registers for review, for the playlist (the matrix's basket) and
// for presentations. The page never changes registers.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type CSSProperties } from "react";
import { translate, useI18n } from "../i18n";
import {
  addRegistersToPlaylist,
  addRegisterToPlaylist,
  buildPlaylistClip,
  readPlaylist,
  removeRegisterFromPlaylist,
  removeRegistersFromPlaylist,
  replacePlaylistClips,
  subscribePlaylist,
} from "../presentations/playlistStore";
import type { PlaylistClip } from "../presentations/playlistTypes";
import {
  activatePresentation,
  addClipsToPresentationList,
  addPresentationList,
  createPresentation,
  getActivePresentation,
  presentationListClips,
  readProjectPresentations,
  subscribePresentations,
} from "../presentations/presentationsStore";
import type { Presentation } from "../presentations/presentationTypes";
import { closeCurrentMatrixWindow, subscribeMatrixWindowShown } from "../shell/windows/matrixWindow";
import { openPlaylistWindow } from "../shell/windows/playlistWindow";
import { openRegisterFeedWindow } from "../shell/windows/registerFeedWindow";
import {
  categoryColumnWidth,
  categoryTextColor,
  descriptorColumnWidth,
  formatShortDate,
  matchingRegisters,
  matrixCategories,
  matrixCounts,
  matrixDescriptors,
  matrixHeaderHeight,
  matrixMenuPosition,
  matrixNavigationIndex,
  matrixSubmenuPosition,
  matrixTotalColumnWidth,
  sameSelection,
  scoutingPresentationName,
  type MatrixCellSelection,
  type Position,
} from "./matrixRules";
import {
  installClipReviewHotkeys,
  installPlaybackHotkeys,
  matrixAnswersNavigation,
  readClipReviewState,
  reviewRegisterClip,
  reviewStarterAfter,
  subscribeClipReview,
} from "./playbackSync";
import {
  clipColorHex,
  readActiveSession,
  readRegisterFeed,
  subscribeRegisterFeedSnapshot,
  type DescriptorOption,
  type RegisterItem,
} from "./registerFeedStore";
import { MatrixDiscoveryRow, type MatrixDiscoveryRowActions } from "./MatrixWindowPageRow";
import { Tooltip } from "./Tooltip";
import { isVideoWindowLabel } from "../shell/windows/labels";
import "./MatrixWindowPage.css";

type MenuView = "actions" | "open" | "new";

const tooltipDelayMs = 450;
const tooltipShownMs = 5000;
const submenuCloseDelayMs = 90;

function errorText(error: unknown, fallback: string): string {
  if (error instanceof Error && error.message) return error.message;
  if (typeof error === "string" && error) return error;
  return fallback;
}

// The window a review under way was started by, when the page starts.
function initialReviewStarter(): string | null {
  const state = readClipReviewState();
  if (state.status !== "reviewing" || state.senderLabel === null) return null;
  return isVideoWindowLabel(state.senderLabel) ? null : state.senderLabel;
}

export function MatrixWindowPage() {
  const { t, language } = useI18n();
  // The project the page works for: the active one when it started, or the one the opener names
  // when it shows this window again. Only that project's snapshots are taken.
  const [projectId, setProjectId] = useState<string | null>(() => readActiveSession()?.projectId ?? null);
  const [registers, setRegisters] = useState<RegisterItem[]>(() => readRegisterFeed(projectId).items);
  const [descriptorOptions, setDescriptorOptions] = useState<DescriptorOption[]>(() => readRegisterFeed(projectId).descriptorOptions);
  const [playlistClips, setPlaylistClips] = useState<PlaylistClip[]>(() => readPlaylist(projectId).clips);
  const [presentations, setPresentations] = useState<Presentation[]>(() => readProjectPresentations(projectId).presentations);
  const [menuPresentation, setMenuPresentation] = useState<Presentation | null>(null);
  const [selectedCell, setSelectedCell] = useState<MatrixCellSelection | null>(null);
  const [hidden, setHidden] = useState<ReadonlySet<string>>(() => new Set());
  const [reviewingId, setReviewingId] = useState<string | null>(null);
  const [menuOpen, setMenuOpen] = useState(false);
  const [submenuOpen, setSubmenuOpen] = useState(false);
  const [menuView, setMenuView] = useState<MenuView>("actions");
  const [presentationName, setPresentationName] = useState(scoutingPresentationName);
  const [menuError, setMenuError] = useState("");
  const [menuPosition, setMenuPosition] = useState<Position>({ left: 8, top: 8 });
  const [submenuPosition, setSubmenuPosition] = useState<Position>({ left: 8, top: 8 });
  const [tooltipVisible, setTooltipVisible] = useState(false);

  const actionsButtonRef = useRef<HTMLButtonElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  const submenuRef = useRef<HTMLDivElement>(null);
  const addToListRef = useRef<HTMLButtonElement>(null);
  const tooltipTimers = useRef<ReturnType<typeof setTimeout>[]>([]);
  const submenuTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const discoveryActions = useRef<MatrixDiscoveryRowActions | null>(null);
  const reviewStarter = useRef<string | null>(initialReviewStarter());

  const locale = language;
  const categories = useMemo(() => matrixCategories(registers, t("videoPlayer.noCategory"), locale), [registers, t, locale]);
  const descriptors = useMemo(() => matrixDescriptors(registers, descriptorOptions, locale), [registers, descriptorOptions, locale]);
  const counts = useMemo(() => matrixCounts(registers, categories, descriptors), [registers, categories, descriptors]);
  const discovered = useMemo(
    () => (selectedCell ? matchingRegisters(registers, selectedCell.categoryId, selectedCell.descriptorId).filter((entry) => !hidden.has(entry.id)) : []),
    [registers, selectedCell, hidden],
  );
  const discoveredRef = useRef(discovered);
  discoveredRef.current = discovered;
  const reviewingRef = useRef(reviewingId);
  reviewingRef.current = reviewingId;

  const addedIds = useMemo(() => new Set(playlistClips.map((clip) => clip.registerId)), [playlistClips]);
  const allAdded = discovered.length > 0 && discovered.every((entry) => addedIds.has(entry.id));

  const readPresentations = useCallback(() => readProjectPresentations(projectId).presentations, [projectId]);

  // A matrix window shown again for another project shows that project.
  useEffect(
    () =>
      subscribeMatrixWindowShown((message) => {
        const next = message.projectId ?? readActiveSession()?.projectId ?? null;
        setProjectId((current) => (current === next ? current : next));
      }),
    [],
  );

  const firstProject = useRef(projectId);
  useEffect(() => {
    if (firstProject.current === projectId) return;
    firstProject.current = projectId;
    const feed = readRegisterFeed(projectId);
    setRegisters(feed.items);
    setDescriptorOptions(feed.descriptorOptions);
    setPlaylistClips(readPlaylist(projectId).clips);
    setPresentations(readProjectPresentations(projectId).presentations);
    setMenuPresentation(null);
    setSelectedCell(null);
    setHidden(new Set());
    setReviewingId(null);
    setMenuOpen(false);
    setSubmenuOpen(false);
  }, [projectId]);

  useEffect(() => {
    const stopFeed = subscribeRegisterFeedSnapshot((snapshot) => {
      setRegisters(readRegisterFeedItems(snapshot.items, projectId));
      setDescriptorOptions(Array.isArray(snapshot.descriptorOptions) ? snapshot.descriptorOptions : []);
    }, projectId);
    const stopPlaylist = subscribePlaylist((snapshot) => setPlaylistClips(snapshot.clips), projectId);
    const stopPresentations = subscribePresentations(() => {
      const refreshed = readProjectPresentations(projectId).presentations;
      setPresentations(refreshed);
      setMenuPresentation((previous) => getActivePresentation() ?? refreshed.find((entry) => entry.presentationId === previous?.presentationId) ?? null);
    });
    return () => {
      stopFeed();
      stopPlaylist();
      stopPresentations();
    };
  }, [projectId]);

  // Clip review: the reviewing row follows every start and stop; a navigation (A, S, D) is
  // answered only while the review under way is one this matrix started.
  useEffect(() => {
    const stopReview = subscribeClipReview((message) => {
      reviewStarter.current = reviewStarterAfter(reviewStarter.current, message);
      if (message.type === "clip-review:start") {
        setReviewingId(message.item.id);
        return;
      }
      if (message.type === "clip-review:stop") {
        setReviewingId(null);
        return;
      }
      if (!matrixAnswersNavigation(reviewStarter.current, true)) return;
      const rows = discoveredRef.current;
      const current = rows.findIndex((entry) => entry.id === reviewingRef.current);
      const index = matrixNavigationIndex(message.direction, current, rows.length);
      if (index === null) return;
      const target = rows[index];
      setReviewingId(target.id);
      void reviewRegisterClip(target);
    });
    const stopReviewKeys = installClipReviewHotkeys();
    const stopPlaybackKeys = installPlaybackHotkeys();
    return () => {
      stopReview();
      stopReviewKeys();
      stopPlaybackKeys();
    };
  }, []);

  useEffect(
    () => () => {
      tooltipTimers.current.forEach(clearTimeout);
      if (submenuTimer.current !== null) clearTimeout(submenuTimer.current);
    },
    [],
  );

  // ---- Menu placement

  const placeMenus = useCallback(() => {
    const viewport = { width: window.innerWidth, height: window.innerHeight };
    const button = actionsButtonRef.current?.getBoundingClientRect();
    if (button) setMenuPosition(matrixMenuPosition(button, viewport));
    const menu = menuRef.current?.getBoundingClientRect();
    const entry = addToListRef.current?.getBoundingClientRect();
    if (menu && entry) setSubmenuPosition(matrixSubmenuPosition(menu, entry.top, viewport));
  }, []);

  useLayoutEffect(() => {
    if (!menuOpen) return;
    placeMenus();
    // The submenu is placed from the menu's new place.
    const frame = requestAnimationFrame(placeMenus);
    return () => cancelAnimationFrame(frame);
  }, [menuOpen, submenuOpen, menuView, placeMenus]);

  useEffect(() => {
    if (!menuOpen) return;
    window.addEventListener("resize", placeMenus);
    return () => window.removeEventListener("resize", placeMenus);
  }, [menuOpen, placeMenus]);

  // A press anywhere outside the button and both menus closes them.
  useEffect(() => {
    if (!menuOpen) return;
    const onPointerDown = (event: PointerEvent) => {
      const target = event.target as Node | null;
      const inside = [actionsButtonRef.current, menuRef.current, submenuRef.current].some((element) => element && target && element.contains(target));
      if (inside) return;
      setMenuOpen(false);
      setSubmenuOpen(false);
    };
    document.addEventListener("pointerdown", onPointerDown, true);
    return () => document.removeEventListener("pointerdown", onPointerDown, true);
  }, [menuOpen]);

  // ---- Tooltip of the actions button

  const cancelTooltip = () => {
    tooltipTimers.current.forEach(clearTimeout);
    tooltipTimers.current = [];
    setTooltipVisible(false);
  };

  const scheduleTooltip = () => {
    cancelTooltip();
    if (menuOpen) return;
    tooltipTimers.current.push(
      setTimeout(() => {
        setTooltipVisible(true);
        tooltipTimers.current.push(setTimeout(() => setTooltipVisible(false), tooltipShownMs));
      }, tooltipDelayMs),
    );
  };

  // ---- Cells and discovery

  const selectCell = (selection: MatrixCellSelection) => {
    setSelectedCell(selection);
    setHidden(new Set());
  };

  const discoveredClips = (): PlaylistClip[] =>
    discovered.map((register) => buildPlaylistClip(register)).filter((clip): clip is PlaylistClip => clip !== null);

  const toggleAll = () => {
    if (discovered.length === 0) return;
    if (allAdded) setPlaylistClips(removeRegistersFromPlaylist(discovered.map((entry) => entry.id), projectId));
    else setPlaylistClips(addRegistersToPlaylist(discovered));
  };

  const toggleAdded = (register: RegisterItem) => {
    if (addedIds.has(register.id)) {
      setPlaylistClips(removeRegisterFromPlaylist(register.id, projectId));
      return;
    }
    const clip = addRegisterToPlaylist(register);
    if (clip) setPlaylistClips(readPlaylist(clip.projectId ?? projectId).clips);
  };

  const hideRegisters = (ids: readonly string[]) => {
    setHidden((previous) => new Set([...previous, ...ids]));
  };

  const review = (register: RegisterItem) => {
    setReviewingId(register.id);
    void reviewRegisterClip(register);
  };

  const clipColorOf = (register: RegisterItem): string | null => {
    const inPlaylist = playlistClips.find((clip) => clip.registerId === register.id);
    if (inPlaylist) return inPlaylist.clipColor;
    return menuPresentation?.clips.find((clip) => clip.registerId === register.id)?.clipColor ?? null;
  };

  discoveryActions.current = { review, toggleAdded, hide: (register) => hideRegisters([register.id]) };

  // ---- Presentation menu

  const closeMenus = () => {
    setMenuOpen(false);
    setSubmenuOpen(false);
  };

  const loadList = (presentation: Presentation, listId: string | null) => {
    setMenuPresentation(presentation);
    setPlaylistClips(replacePlaylistClips(presentationListClips(presentation, listId), presentation.projectId ?? projectId));
  };

  const toggleMenu = () => {
    cancelTooltip();
    setPresentationName(scoutingPresentationName);
    setMenuError("");
    setPresentations(readPresentations());
    setMenuPresentation(getActivePresentation());
    setMenuView("actions");
    setSubmenuOpen(false);
    setMenuOpen((open) => !open);
  };

  const openPresentation = (presentation: Presentation) => {
    const found = activatePresentation(presentation.presentationId, projectId);
    if (!found) {
      setMenuError("Presentation could not be found.");
      setPresentations(readPresentations());
      return;
    }
    loadList(found, found.activeListId);
    closeMenus();
    void openPlaylistWindow().catch(() => undefined);
  };

  const create = () => {
    const clips = playlistClips.length > 0 ? playlistClips : discoveredClips();
    try {
      const created = createPresentation({ name: presentationName, projectId, clips });
      setPresentations(readPresentations());
      loadList(created, created.activeListId);
      closeMenus();
      void openPlaylistWindow().catch(() => undefined);
    } catch (error) {
      setMenuError(errorText(error, "Presentation was not created."));
    }
  };

  const addToSelectedList = () => {
    const target = menuPresentation;
    if (!target?.activeListId) return;
    const saved = addClipsToPresentationList(target.presentationId, target.activeListId, discoveredClips(), projectId);
    if (!saved) return;
    loadList(saved, saved.activeListId);
    setPresentations(readPresentations());
    closeMenus();
  };

  const addNewList = () => {
    if (!menuPresentation) return;
    const saved = addPresentationList(translate("presentation.newList"), discoveredClips());
    if (!saved) return;
    loadList(saved, saved.activeListId);
    setPresentations(readPresentations());
    closeMenus();
    void openPlaylistWindow().catch(() => undefined);
  };

  const addToList = (listId: string) => {
    const target = menuPresentation;
    if (!target) return;
    const saved = addClipsToPresentationList(target.presentationId, listId, discoveredClips(), projectId);
    if (!saved) return;
    loadList(saved, listId);
    setPresentations(readPresentations());
    closeMenus();
  };

  const cancelSubmenuClose = () => {
    if (submenuTimer.current !== null) clearTimeout(submenuTimer.current);
    submenuTimer.current = null;
  };

  const enterAddToList = () => {
    cancelSubmenuClose();
    setMenuPresentation(getActivePresentation());
    setSubmenuOpen(true);
  };

  const leaveSubmenuArea = () => {
    cancelSubmenuClose();
    submenuTimer.current = setTimeout(() => {
      submenuTimer.current = null;
      setSubmenuOpen(false);
    }, submenuCloseDelayMs);
  };

  const backToTagging = async () => {
    try {
      await openRegisterFeedWindow({ placement: "workstation", projectId });
    } finally {
      await closeCurrentMatrixWindow();
    }
  };

  // ---- Rendering

  const gridColumns = [
    categoryColumnWidth(categories.map((category) => category.name)),
    ...descriptors.map((descriptor) => descriptorColumnWidth(descriptor.name)),
    matrixTotalColumnWidth,
  ].join(" ");
  const headerHeight = matrixHeaderHeight(
    descriptors.map((descriptor) => descriptor.name),
    t("matrix.total"),
  );

  const countButton = (selection: MatrixCellSelection, count: number, options: { showZero?: boolean; label?: string; corner?: boolean; className?: string } = {}) => {
    const selected = sameSelection(selection, selectedCell);
    const look = selected ? "matrix-count-selected" : count > 0 && !options.corner ? "matrix-count-filled" : "matrix-count-empty";
    const text = options.corner ? "" : count === 0 && !options.showZero ? "" : String(count);
    return (
      <button
        type="button"
        className={`matrix-count ${look} ${options.className ?? ""}`}
        aria-label={options.label}
        aria-pressed={selected}
        onClick={() => selectCell(selection)}
      >
        {text}
      </button>
    );
  };

  const renderMatrix = () => {
    if (registers.length === 0) {
      return (
        <div className="matrix-empty">
          <strong>{t("matrix.noRegisters")}</strong>
          <span>{t("matrix.noRegistersHint")}</span>
        </div>
      );
    }
    if (categories.length === 0 || descriptors.length === 0) {
      return (
        <div className="matrix-empty">
          <strong>{t("matrix.waiting")}</strong>
          <span>{t("matrix.waitingHint")}</span>
        </div>
      );
    }
    const headerStyle: CSSProperties = { height: headerHeight };
    return (
      <div className="matrix-scroll">
        <div className="matrix-grid" style={{ gridTemplateColumns: gridColumns }} role="grid">
          <div className="matrix-corner" style={headerStyle} />
          {descriptors.map((descriptor) => (
            <div key={descriptor.id} className="matrix-column-head" style={headerStyle} role="columnheader">
              <span className="matrix-vertical">{descriptor.name}</span>
            </div>
          ))}
          <div className="matrix-column-head matrix-total-edge" style={headerStyle} role="columnheader">
            <span className="matrix-vertical">{t("matrix.total")}</span>
          </div>
          {categories.map((category) => (
            <div key={category.id} className="matrix-row" role="row">
              <div
                className="matrix-category"
                style={{ background: category.color || "rgba(255, 255, 255, 0.08)", color: categoryTextColor(category.color) }}
                title={category.name}
                role="rowheader"
              >
                {category.name}
              </div>
              {descriptors.map((descriptor) => (
                <div key={descriptor.id} className="matrix-cell">
                  {countButton({ categoryId: category.id, descriptorId: descriptor.id }, counts.cell(category.id, descriptor.id), {
                    label: `${category.name} / ${descriptor.name}`,
                  })}
                </div>
              ))}
              <div className="matrix-cell matrix-total-edge">
                {countButton({ categoryId: category.id, descriptorId: null }, counts.rowTotal(category.id), {
                  showZero: true,
                  label: `${category.name} / ${t("matrix.total")}`,
                })}
              </div>
            </div>
          ))}
          <div className="matrix-row matrix-totals-row" role="row">
            <div className="matrix-totals-label">{t("matrix.total")}</div>
            {descriptors.map((descriptor) => (
              <div key={descriptor.id} className="matrix-cell">
                {countButton({ categoryId: null, descriptorId: descriptor.id }, counts.columnTotal(descriptor.id), {
                  label: `${t("matrix.total")} / ${descriptor.name}`,
                })}
              </div>
            ))}
            <div className="matrix-cell matrix-total-edge">
              {countButton({ categoryId: null, descriptorId: null }, 0, { corner: true, label: t("matrix.total") })}
            </div>
          </div>
        </div>
      </div>
    );
  };

  const activeList = menuPresentation?.lists.find((list) => list.listId === menuPresentation.activeListId) ?? null;
  const newPresentationCount = playlistClips.length > 0 ? playlistClips.length : discovered.length;

  const renderMenu = () => (
    <div ref={menuRef} className="matrix-menu" role="menu" style={{ left: menuPosition.left, top: menuPosition.top }}>
      {menuView === "actions" && (
        <>
          <button
            type="button"
            role="menuitem"
            className="matrix-menu-entry"
            onClick={() => {
              setPresentations(readPresentations());
              setMenuPresentation(getActivePresentation());
              setMenuError("");
              setMenuView("open");
            }}
          >
            <span>{t("matrix.openPresentation")}</span>
            <span className="matrix-menu-meta">{presentations.length}</span>
          </button>
          <button
            type="button"
            role="menuitem"
            className="matrix-menu-entry"
            onClick={() => {
              setPresentationName(scoutingPresentationName);
              setMenuError("");
              setMenuView("new");
            }}
          >
            {t("matrix.newPresentation")}
          </button>
          <hr className="matrix-menu-separator" />
          <button type="button" role="menuitem" className="matrix-menu-entry" disabled={!activeList} onClick={addToSelectedList}>
            <span>{t("matrix.addClipsToSelectedList")}</span>
            {activeList && <span className="matrix-menu-meta">{activeList.name}</span>}
          </button>
          <button type="button" role="menuitem" className="matrix-menu-entry" disabled={!menuPresentation} onClick={addNewList}>
            {t("matrix.newList")}
          </button>
          <button
            ref={addToListRef}
            type="button"
            role="menuitem"
            aria-haspopup="menu"
            aria-expanded={submenuOpen}
            className="matrix-menu-entry"
            disabled={!menuPresentation || menuPresentation.lists.length === 0}
            onPointerEnter={enterAddToList}
            onPointerLeave={leaveSubmenuArea}
            onClick={() => setSubmenuOpen((open) => !open)}
          >
            <span>{t("matrix.addToList")}</span>
            <span className="matrix-menu-meta">›</span>
          </button>
        </>
      )}
      {menuView === "open" && (
        <>
          <div className="matrix-menu-head">
            <span className="matrix-menu-label">{t("matrix.openPresentation")}</span>
            <button type="button" className="matrix-link" onClick={() => { setMenuError(""); setMenuView("actions"); }}>
              {t("common.back")}
            </button>
          </div>
          {presentations.length === 0 ? (
            <p className="matrix-muted">{t("matrix.noPresentations")}</p>
          ) : (
            <div className="matrix-menu-list">
              {presentations.map((presentation) => {
                const date = formatShortDate(presentation.createdAt, locale);
                const meta = t("matrix.presentationMeta", { lists: presentation.lists.length, clips: presentation.clips.length });
                return (
                  <button key={presentation.presentationId} type="button" role="menuitem" className="matrix-menu-entry matrix-menu-entry-tall" onClick={() => openPresentation(presentation)}>
                    <span className="matrix-menu-name">{presentation.name}</span>
                    <span className="matrix-menu-meta">{date ? `${meta} · ${date}` : meta}</span>
                  </button>
                );
              })}
            </div>
          )}
          {menuError && <p className="matrix-menu-error" role="alert">{menuError}</p>}
        </>
      )}
      {menuView === "new" && (
        <>
          <div className="matrix-menu-head">
            <span className="matrix-menu-label">{t("matrix.newPresentation")}</span>
            <button type="button" className="matrix-link" onClick={() => { setMenuError(""); setMenuView("actions"); }}>
              {t("common.back")}
            </button>
          </div>
          <label className="matrix-field">
            <span className="matrix-menu-label">{t("presentations.presentationName")}</span>
            <input
              className="matrix-input"
              value={presentationName}
              autoFocus
              onChange={(event) => setPresentationName(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === "Enter") create();
              }}
            />
          </label>
          <p className="matrix-muted">
            {newPresentationCount} {t("matrix.selectedClipsWillBeAdded")}
          </p>
          {menuError && <p className="matrix-menu-error" role="alert">{menuError}</p>}
          <div className="matrix-menu-actions">
            <button type="button" className="matrix-button" onClick={() => { setMenuError(""); closeMenus(); }}>
              {t("common.cancel")}
            </button>
            <button type="button" className="matrix-button matrix-button-primary" onClick={create}>
              {t("common.create")}
            </button>
          </div>
        </>
      )}
    </div>
  );

  const renderSubmenu = () => (
    <div
      ref={submenuRef}
      className="matrix-submenu"
      role="menu"
      style={{ left: submenuPosition.left, top: submenuPosition.top }}
      onPointerEnter={cancelSubmenuClose}
      onPointerLeave={leaveSubmenuArea}
    >
      <span className="matrix-menu-label">{t("matrix.addToList")}</span>
      {menuPresentation && menuPresentation.lists.length > 0 ? (
        menuPresentation.lists.map((list) => (
          <button key={list.listId} type="button" role="menuitem" className="matrix-menu-entry" onClick={() => addToList(list.listId)}>
            <span className="matrix-menu-name">{list.name}</span>
            <span className="matrix-menu-meta">{list.clipIds.length}</span>
          </button>
        ))
      ) : (
        <p className="matrix-muted">{t("matrix.openOrCreatePresentationFirst")}</p>
      )}
    </div>
  );

  return (
    <main className="matrix-window">
      <header className="matrix-header">
        <div>
          <p className="matrix-eyebrow">{t("matrix.eyebrow")}</p>
          <h1 className="matrix-title">{t("matrix.title")}</h1>
        </div>
        <button type="button" className="matrix-button matrix-button-primary" onClick={() => void backToTagging()}>
          {t("workflowWindow.taggingMode")}
        </button>
      </header>
      <div className="matrix-body">
        <aside className="matrix-discovery">
          <div className="matrix-discovery-head">
            <span className="matrix-label">{t("matrix.clipDiscovery")}</span>
            <div className="matrix-discovery-tools">
              <span className="matrix-actions-anchor">
                <button
                  ref={actionsButtonRef}
                  type="button"
                  className="matrix-icon-button"
                  aria-label={t("matrix.presentationActions")}
                  aria-haspopup="menu"
                  aria-expanded={menuOpen}
                  onClick={toggleMenu}
                  onPointerEnter={scheduleTooltip}
                  onPointerLeave={cancelTooltip}
                >
                  ⋯
                </button>
                {tooltipVisible && !menuOpen && (
                  <span className="matrix-tooltip" role="tooltip">
                    {t("matrix.presentationTooltip")}
                  </span>
                )}
              </span>
              <Tooltip label={t("matrix.removeSelected")} side="bottom">
                <button
                  type="button"
                  className="matrix-icon-button"
                  aria-label={t("matrix.removeSelected")}
                  disabled={discovered.length === 0}
                  onClick={() => hideRegisters(discovered.map((entry) => entry.id))}
                >
                  ×
                </button>
              </Tooltip>
              <button type="button" className="matrix-button" disabled={discovered.length === 0} onClick={toggleAll}>
                {allAdded ? t("matrix.unselectAll") : t("matrix.selectAll")}
              </button>
            </div>
          </div>
          {discovered.length === 0 ? (
            <p className="matrix-muted matrix-discovery-empty">{selectedCell ? t("matrix.noMatchingRegisters") : t("matrix.selectCellToDiscover")}</p>
          ) : (
            <ul className="matrix-discovery-list">
              {discovered.map((register) => (
                <MatrixDiscoveryRow
                  key={register.id}
                  register={register}
                  added={addedIds.has(register.id)}
                  reviewing={register.id === reviewingId}
                  dotColor={clipColorHex(clipColorOf(register))}
                  t={t}
                  actions={discoveryActions}
                />
              ))}
            </ul>
          )}
        </aside>
        <section className="matrix-main">{renderMatrix()}</section>
      </div>
      {menuOpen && renderMenu()}
      {menuOpen && menuView === "actions" && submenuOpen && renderSubmenu()}
    </main>
  );
}

// Items of a snapshot message are read as the store reads them, so a register written without its
// project still counts for this one.
function readRegisterFeedItems(items: RegisterItem[], projectId: string | null): RegisterItem[] {
  return items.map((item) => (item.projectId ? item : { ...item, projectId }));
}
