// The clip editor ("Quick Edit"): one clip of the playlist renamed, coloured, given descriptors
// and notes, trimmed on its local timeline and exported. Every edit is written at once, to the
// playlist and to the same clip of the active presentation; there is no save button.
import { useCallback, useEffect, useMemo, useRef, useState, type MouseEvent } from "react";
import { useParams } from "react-router-dom";
import { SingleClipExportDialog } from "../export/ExportDialogs";
import { errorMessageOf } from "../export/exportTimeline";
import { clipExportFileName, pickSingleClipExportFolder, runSingleClipExport, validateExportFileName } from "../export";
import type { SingleClipExportForm } from "../export/produceExport";
import { useI18n } from "../i18n";
import { readPlaylist, subscribePlaylist, updatePlaylistClip } from "../presentations/playlistStore";
import type { PlaylistClip, PlaylistClipPatch } from "../presentations/playlistTypes";
import { getActivePresentation, presentationListClips, updatePresentationClip } from "../presentations/presentationsStore";
import { readActiveClipEditorClipId, subscribeClipEditorOpen } from "../shell/windows/clipEditorRecords";
import { listDashboardTemplates, loadDashboardTemplate } from "../workflows/dashboardData";
import {
  clampClipRange,
  cleanDescriptorNames,
  clipContextWindow,
  clipEditorExportContext,
  clipHeaderTitle,
  clipVideoFileName,
  descriptorChoicesOf,
  toggledDescriptorNames,
  type DescriptorChoices,
} from "./clipEditorRules";
import { DescriptorChipList } from "./DescriptorChipList";
import { LocalClipTimeline, type ClipRange, type LocalClipTimelineProps } from "./LocalClipTimeline";
import { NotesTextArea } from "./NotesTextArea";
import { startClipReview } from "./playbackSync";
import { clipColorHex, clipColors, playlistClipToReviewItem } from "./registerFeedStore";
import { Tooltip } from "./Tooltip";
import { usePlaybackStore } from "./usePlaybackStore";
import { VideoPlayer } from "./VideoPlayer";
import "./ClipEditorWindowPage.css";

export type SingleClipExportDraft = SingleClipExportForm;

const emptyChoices: DescriptorChoices = { list: [], presentation: [] };

// Every template of the database with its buttons; a failure leaves both tabs empty.
export async function loadDescriptorChoices(workflowId: string | null): Promise<DescriptorChoices> {
  try {
    const templates = await listDashboardTemplates();
    const bundles = await Promise.all(templates.map((template) => loadDashboardTemplate(template.id)));
    return descriptorChoicesOf(
      bundles.map((bundle) => ({ templateId: bundle.template.id, buttons: bundle.buttons })),
      workflowId,
    );
  } catch {
    return emptyChoices;
  }
}

// After an edit the page shows the list the clip now lives in: the active presentation's list
// when it holds the clip, else the playlist. A clip that only the playlist holds (a register just
// opened from the feed) thus stays on screen.
export function clipsAfterEdit(clipId: string, playlistClips: PlaylistClip[]): PlaylistClip[] {
  const active = getActivePresentation();
  if (!active) return playlistClips;
  const listClips = presentationListClips(active);
  return listClips.some((clip) => clip.clipId === clipId) ? listClips : playlistClips;
}

type AddTab = "list" | "presentation";

function PlayerTimeline(props: Omit<LocalClipTimelineProps, "currentTime">) {
  const currentTime = usePlaybackStore((state) => state.currentTime);
  return <LocalClipTimeline {...props} currentTime={currentTime} />;
}

export function ClipEditorWindowPage() {
  const { t } = useI18n();
  const params = useParams();
  const [clipId, setClipId] = useState<string | null>(() => params.clipId || readActiveClipEditorClipId());
  const [clips, setClips] = useState<PlaylistClip[]>(() => readPlaylist().clips);
  const clipsRef = useRef(clips);
  clipsRef.current = clips;
  const [selectedName, setSelectedName] = useState<string | null>(null);
  const [confirmingRemoval, setConfirmingRemoval] = useState(false);
  const [addPanelOpen, setAddPanelOpen] = useState(false);
  const [addTab, setAddTab] = useState<AddTab>("list");
  const [choices, setChoices] = useState<DescriptorChoices>(emptyChoices);
  const [exportDraft, setExportDraft] = useState<SingleClipExportDraft | null>(null);
  const [status, setStatus] = useState("");
  // The name as typed while the field has the focus: a cleared name reads back from the playlist
  // as the clip's default name, which must not refill the field under the typing.
  const [nameDraft, setNameDraft] = useState<string | null>(null);
  // The player's time changes with every seek and several times a second while it plays: only
  // the timeline follows it, not the whole page (a page rendered at every preview seek of a drag
  // cost the editor a third of its frames).
  const duration = usePlaybackStore((state) => state.duration);
  const durationRef = useRef(duration);
  durationRef.current = duration;

  // Both followed for the page's whole life, the not-found notice included: it recovers by itself.
  useEffect(() => {
    const stopPlaylist = subscribePlaylist((snapshot) => setClips(snapshot.clips));
    const stopOpen = subscribeClipEditorOpen((message) => setClipId(message.clipId));
    return () => {
      stopPlaylist();
      stopOpen();
    };
  }, []);

  useEffect(() => setNameDraft(null), [clipId]);

  const position = clipId === null ? -1 : clips.findIndex((entry) => entry.clipId === clipId);
  const clip = position >= 0 ? clips[position] : null;
  const workflowId = clip?.workflowId ?? null;

  useEffect(() => {
    let current = true;
    void loadDescriptorChoices(workflowId).then((loaded) => {
      // An older load answering late is dropped.
      if (current) setChoices(loaded);
    });
    return () => {
      current = false;
    };
    // Loaded at start and whenever the clip's workflow changes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [workflowId]);

  const clearSelection = useCallback(() => {
    setSelectedName(null);
    setConfirmingRemoval(false);
  }, []);

  // A selected name that the clip no longer has is cleared.
  const names = clip?.descriptorNames;
  useEffect(() => {
    if (selectedName !== null && !(names ?? []).includes(selectedName)) clearSelection();
  }, [names, selectedName, clearSelection]);

  const updateClip = useCallback((patch: PlaylistClipPatch) => {
    const current = clipsRef.current.find((entry) => entry.clipId === clipId);
    if (!current) return;
    const limit = clipContextWindow(current, durationRef.current).durationLimit;
    const result = clampClipRange(current, patch, limit);
    const playlistClips = updatePlaylistClip(current.clipId, result);
    updatePresentationClip(current.clipId, result);
    const next = clipsAfterEdit(current.clipId, playlistClips);
    clipsRef.current = next;
    setClips(next);
  }, [clipId]);

  const reviewItem = useMemo(() => (clip ? playlistClipToReviewItem(clip) : null), [clip]);

  if (!clip || !reviewItem) {
    return (
      <main className="clip-editor clip-editor-missing">
        <div className="clip-editor-notice">
          <p className="clip-editor-eyebrow">{t("registerFeed.quickEdit")}</p>
          <h1 className="clip-editor-notice-title">{t("clipEditor.notFound")}</h1>
          <p className="clip-editor-notice-text">{t("clipEditor.empty")}</p>
        </div>
      </main>
    );
  }

  const setDescriptorNames = (next: readonly string[]) => updateClip({ descriptorNames: cleanDescriptorNames(next) });

  const onChipSelect = (name: string) => {
    setConfirmingRemoval(false);
    setSelectedName((selected) => (selected === name ? null : name));
  };

  const confirmRemoval = () => {
    if (selectedName !== null) setDescriptorNames(clip.descriptorNames.filter((name) => name !== selectedName));
    clearSelection();
  };

  const toggleChoice = (name: string) => {
    if (clip.descriptorNames.includes(name) && selectedName === name) clearSelection();
    setDescriptorNames(toggledDescriptorNames(clip.descriptorNames, name));
  };

  const review = () => startClipReview(playlistClipToReviewItem(clip));

  const startExport = async () => {
    let folder: string | null;
    try {
      folder = await pickSingleClipExportFolder();
    } catch (error) {
      setStatus(t("exportStatus.failed", { error: errorMessageOf(error) }));
      return;
    }
    if (!folder) {
      setStatus(t("exportStatus.cancelled"));
      return;
    }
    const { presentation, listId } = clipEditorExportContext(clip, getActivePresentation());
    setExportDraft({ presentation, listId, clip, outputFolder: folder, fileName: clipExportFileName(clip), error: "" });
  };

  const confirmExport = async () => {
    const draft = exportDraft;
    if (!draft) return;
    const { fileName, error } = validateExportFileName(draft.fileName);
    if (error) {
      setExportDraft({ ...draft, error });
      return;
    }
    setExportDraft(null);
    setStatus(t("exportStatus.jobRendering"));
    try {
      await runSingleClipExport({ presentation: draft.presentation, listId: draft.listId, clip: draft.clip, outputFolder: draft.outputFolder, outputName: fileName });
      setStatus(t("exportStatus.completed"));
    } catch (failure) {
      setStatus(t("exportStatus.failed", { error: errorMessageOf(failure) }));
    }
  };

  const tabChoices = addTab === "list" ? choices.list : choices.presentation;

  return (
    <main className="clip-editor" onClick={clearSelection}>
      <header className="clip-editor-header">
        <div className="clip-editor-heading">
          <p className="clip-editor-eyebrow">{t("registerFeed.quickEdit")}</p>
          <h1 className="clip-editor-title">{clipHeaderTitle(clip, t("common.clip"))}</h1>
          {status && (
            <p className="clip-editor-status" role="status">
              {status}
            </p>
          )}
        </div>
        <div className="clip-editor-actions">
          <button type="button" className="clip-editor-button clip-editor-primary" onClick={() => void startExport()}>
            {t("common.exportVideo")}
          </button>
          <span className="clip-editor-position">
            {position + 1}/{clips.length}
          </span>
          <Tooltip label={t("playback.previous")} side="bottom">
            <button type="button" className="clip-editor-button" disabled={position <= 0} onClick={() => setClipId(clips[position - 1].clipId)}>
              {t("clipEditor.previousClip")}
            </button>
          </Tooltip>
          <Tooltip label={t("playback.next")} side="bottom">
            <button
              type="button"
              className="clip-editor-button"
              disabled={position >= clips.length - 1}
              onClick={() => setClipId(clips[position + 1].clipId)}
            >
              {t("clipEditor.nextClip")}
            </button>
          </Tooltip>
        </div>
      </header>
      <div className="clip-editor-body">
        <section className="clip-editor-video-column">
          <div className="clip-editor-player">
            {/* The video window reviews the same clip and ends it a moment apart: its stop must not
                leave this player unbounded, playing on past the clip's end. This player's review
                ends at the clip's end, on a pause or when another review starts. */}
            <VideoPlayer
              videoPath={clip.videoPath}
              videoFilename={clipVideoFileName(clip.videoPath)}
              boundedClipReviewItem={reviewItem}
              autoReviewKey={clip.clipId}
              followsReviewStops={false}
            />
          </div>
          <PlayerTimeline clip={clip} duration={duration} onReview={review} onUpdateRange={(range: ClipRange) => updateClip(range)} />
        </section>
        <aside className="clip-editor-side">
          <section className="clip-editor-section">
            <label className="clip-editor-label" htmlFor="clip-editor-name">
              {t("videoExport.showClipName")}
            </label>
            <input
              id="clip-editor-name"
              className="clip-editor-input"
              value={nameDraft ?? clip.clipName}
              spellCheck={false}
              onFocus={() => setNameDraft(clip.clipName)}
              onBlur={() => setNameDraft(null)}
              onChange={(event) => {
                setNameDraft(event.target.value);
                updateClip({ clipName: event.target.value });
              }}
            />
            <span className="clip-editor-label">{t("clipEditor.color")}</span>
            <div className="clip-editor-swatches">
              {clipColors.map((color) => {
                const name = t(`clipColor.${color.id}`);
                const chosen = clip.clipColor === color.id;
                return (
                  <button
                    key={color.id}
                    type="button"
                    className={chosen ? "clip-editor-swatch clip-editor-swatch-chosen" : "clip-editor-swatch"}
                    style={{ background: clipColorHex(color.id) }}
                    aria-label={name}
                    aria-pressed={chosen}
                    title={name}
                    onClick={() => updateClip({ clipColor: color.id })}
                  />
                );
              })}
            </div>
          </section>
          <section className="clip-editor-section">
            <div className="clip-editor-descriptor-bar">
              <span className="clip-editor-label">{t("common.descriptors")}</span>
              <div className="clip-editor-descriptor-tools">
                <button
                  type="button"
                  className="clip-editor-icon-button"
                  aria-label={t("clipEditor.addDescriptors")}
                  title={t("clipEditor.addDescriptors")}
                  onClick={() => setAddPanelOpen(true)}
                >
                  +
                </button>
                <button
                  type="button"
                  className="clip-editor-icon-button"
                  aria-label={t("clipEditor.removeDescriptor")}
                  title={t("clipEditor.removeDescriptor")}
                  disabled={selectedName === null}
                  onClick={(event: MouseEvent) => {
                    event.stopPropagation();
                    setConfirmingRemoval(true);
                  }}
                >
                  −
                </button>
                {confirmingRemoval && (
                  <div className="clip-editor-confirm" onClick={(event) => event.stopPropagation()}>
                    <button type="button" className="clip-editor-icon-button clip-editor-confirm-yes" aria-label={t("clipEditor.confirmDescriptorDelete")} title={t("clipEditor.confirmDescriptorDelete")} onClick={confirmRemoval}>
                      ✓
                    </button>
                    <button type="button" className="clip-editor-icon-button" aria-label={t("clipEditor.cancelDescriptorDelete")} title={t("clipEditor.cancelDescriptorDelete")} onClick={clearSelection}>
                      ×
                    </button>
                  </div>
                )}
              </div>
            </div>
            <div
              className="clip-editor-chips"
              onClick={(event) => {
                event.stopPropagation();
                clearSelection();
              }}
            >
              <DescriptorChipList
                names={clip.descriptorNames}
                emptyLabel={t("matrix.noDescriptors")}
                selectedName={selectedName}
                onSelect={onChipSelect}
              />
            </div>
          </section>
          {addPanelOpen ? (
            <section className="clip-editor-section clip-editor-add-panel">
              <div className="clip-editor-descriptor-bar">
                <span className="clip-editor-label">{t("clipEditor.addDescriptors")}</span>
                <button type="button" className="clip-editor-icon-button" aria-label={t("clipEditor.closeAddDescriptors")} title={t("clipEditor.closeAddDescriptors")} onClick={() => setAddPanelOpen(false)}>
                  ×
                </button>
              </div>
              <div className="clip-editor-tabs" role="tablist">
                {(["list", "presentation"] as const).map((tab) => (
                  <button
                    key={tab}
                    type="button"
                    role="tab"
                    aria-selected={addTab === tab}
                    className={addTab === tab ? "clip-editor-tab clip-editor-tab-active" : "clip-editor-tab"}
                    onClick={() => setAddTab(tab)}
                  >
                    {tab === "list" ? t("clipEditor.list") : t("nav.presentations")}
                  </button>
                ))}
              </div>
              {tabChoices.length === 0 ? (
                <p className="clip-editor-muted">{t("clipEditor.noDescriptorsAvailable")}</p>
              ) : (
                <ul className="clip-editor-choices">
                  {tabChoices.map((choice) => (
                    <li key={choice.id}>
                      <label className="clip-editor-choice">
                        <input type="checkbox" checked={clip.descriptorNames.includes(choice.name)} onChange={() => toggleChoice(choice.name)} />
                        <span>{choice.name}</span>
                      </label>
                    </li>
                  ))}
                </ul>
              )}
            </section>
          ) : (
            <section className="clip-editor-section clip-editor-notes">
              <label className="clip-editor-label" htmlFor="clip-editor-notes">
                {t("common.notes")}
              </label>
              <NotesTextArea
                id="clip-editor-notes"
                className="clip-editor-textarea"
                autoFocus={false}
                value={clip.notes}
                placeholder={t("clipEditor.notesPlaceholder")}
                onChange={(text) => updateClip({ notes: text })}
              />
            </section>
          )}
        </aside>
      </div>
      {exportDraft && (
        <SingleClipExportDialog
          form={exportDraft}
          label={t("common.exportVideo")}
          onFileNameChange={(fileName) => setExportDraft((draft) => (draft ? { ...draft, fileName, error: "" } : draft))}
          onCancel={() => setExportDraft(null)}
          onConfirm={() => void confirmExport()}
        />
      )}
    </main>
  );
}
