// Presentation mode: the active presentation played from start to end for an audience, clip after
// clip in its own borderless player and title card after title card over the whole stage.
import { useCallback, useEffect, useMemo, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";
import { getCurrentWindow } from "../framework";
import { useI18n } from "../i18n";
import { formatTime } from "../live-tagging/formatTime";
import type { ClipReviewItem } from "../live-tagging/playbackSync";
import { playlistClipToReviewItem } from "../live-tagging/registerFeedStore";
import { Tooltip } from "../live-tagging/Tooltip";
import { usePlaybackStore } from "../live-tagging/usePlaybackStore";
import { VideoPlayer, type VideoPlayerHandle } from "../live-tagging/VideoPlayer";
import {
  publishPresentationModeWindowStatus,
  readPresentationModeState,
  writePresentationModeState,
} from "../shell/windows/presentationModeRecords";
import {
  clampIntoClip,
  currentStepOf,
  indexAfterClipEnd,
  keptStepId,
  nextStepIndex,
  notesText,
  presentationModeDocumentTitle,
  previousStepIndex,
  progressPercent,
  resolvePresentationVideoPath,
  scrubPositionSeconds,
  standbyClipOf,
  stepElapsedSeconds,
  stepSharePercent,
  titleCardTickMs,
  toggleFullscreen,
} from "./presentationModeRules";
import { getActivePresentation, subscribePresentations } from "./presentationsStore";
import {
  buildPlaybackTimeline,
  locateTimelinePosition,
  timelineDurationSeconds,
  timelineOffsetSeconds,
  type PlaybackTimelineItem,
} from "./presentationTimeline";
import type { Presentation } from "./presentationTypes";
import { TitleCardView } from "./TitleCardView";
import "./PresentationModeWindowPage.css";

interface ReviewRequest {
  item: ClipReviewItem;
  key: string;
}

interface SeekRequest {
  seconds: number;
  key: string;
}

// Buttons that take no focus: Space stays the player's Play/Pause and never presses the last
// clicked button a second time.
function keepFocus(event: { preventDefault(): void }) {
  event.preventDefault();
}

function PreviousIcon() {
  return (
    <svg viewBox="0 0 16 16" width="16" height="16" aria-hidden="true">
      <path d="M3 3h2v10H3zM13 3v10L6 8z" fill="currentColor" />
    </svg>
  );
}

function NextIcon() {
  return (
    <svg viewBox="0 0 16 16" width="16" height="16" aria-hidden="true">
      <path d="M11 3h2v10h-2zM3 3v10l7-5z" fill="currentColor" />
    </svg>
  );
}

function PlayIcon({ playing }: { playing: boolean }) {
  return playing ? (
    <svg viewBox="0 0 16 16" width="16" height="16" aria-hidden="true">
      <path d="M4 3h3v10H4zM9 3h3v10H9z" fill="currentColor" />
    </svg>
  ) : (
    <svg viewBox="0 0 16 16" width="16" height="16" aria-hidden="true">
      <path d="M4 2.5v11L13 8z" fill="currentColor" />
    </svg>
  );
}

function FullscreenIcon() {
  return (
    <svg viewBox="0 0 16 16" width="16" height="16" aria-hidden="true">
      <path d="M2 6V2h4M10 2h4v4M14 10v4h-4M6 14H2v-4" fill="none" stroke="currentColor" strokeWidth="1.6" />
    </svg>
  );
}

export function PresentationModeWindowPage() {
  const { t } = useI18n();
  const initialState = useMemo(() => readPresentationModeState(), []);
  const [presentation, setPresentation] = useState<Presentation | null>(() => getActivePresentation());
  const [listId] = useState<string | null>(initialState.listId);
  const [currentStepId, setCurrentStepId] = useState<string | null>(initialState.clipId);
  const [titleCardElapsed, setTitleCardElapsed] = useState(0);
  const [reviewRequest, setReviewRequest] = useState<ReviewRequest | null>(null);
  const [seekRequest, setSeekRequest] = useState<SeekRequest | null>(null);
  const [toggleKey, setToggleKey] = useState<string | null>(null);
  const [scrubSeconds, setScrubSeconds] = useState<number | null>(null);
  const autoplayDone = useRef(false);
  const barRef = useRef<HTMLDivElement>(null);
  const playerRef = useRef<VideoPlayerHandle>(null);

  const playerTime = usePlaybackStore((state) => state.currentTime);
  const isPlaying = usePlaybackStore((state) => state.isPlaying);

  const timeline = useMemo(() => buildPlaybackTimeline(presentation), [presentation]);
  const { step, index } = currentStepOf(timeline, currentStepId);
  const currentClip = step?.type === "clip" ? step.clip : null;
  const currentCard = step?.type === "title_card" ? step.titleCard : null;
  // Under a card the player stays, out of sight, on the video of the clip to come.
  const standbyClip = currentCard ? (standbyClipOf(timeline, index)?.clip ?? null) : null;
  const videoPath = resolvePresentationVideoPath(currentClip ?? standbyClip, presentation);
  const total = timelineDurationSeconds(timeline);
  const offset = timelineOffsetSeconds(timeline, index);
  const position = Math.min(total, offset + stepElapsedSeconds(step, playerTime, titleCardElapsed));
  const shown = scrubSeconds ?? position;
  const progress = progressPercent(shown, total);
  const lastIndex = timeline.length - 1;

  const timelineRef = useRef(timeline);
  timelineRef.current = timeline;
  const indexRef = useRef(index);
  indexRef.current = index;
  const presentationRef = useRef(presentation);
  presentationRef.current = presentation;
  const videoPathRef = useRef(videoPath);
  videoPathRef.current = videoPath;

  const jumpTo = useCallback((target: number, sourceSeconds: number | null = null) => {
    const next = timelineRef.current[target];
    if (!next) return;
    setCurrentStepId(next.id);
    if (next.type === "title_card") {
      setReviewRequest(null);
      return;
    }
    const item = playlistClipToReviewItem(next.clip);
    const start = sourceSeconds === null ? item.clipStartSeconds : clampIntoClip(next.clip, sourceSeconds);
    const review = { ...item, clipStartSeconds: start };
    // The player already holding this clip's video seeks and plays at once; one that is loading,
    // another video or a player still to be mounted after a card takes the request when ready.
    const samePlayer = resolvePresentationVideoPath(next.clip, presentationRef.current) === videoPathRef.current;
    if (samePlayer && playerRef.current?.startReview(review)) {
      setReviewRequest(null);
      return;
    }
    setReviewRequest({ item: review, key: `${next.clip.clipId}-start-${Date.now()}` });
  }, []);

  useEffect(() => {
    document.title = presentationModeDocumentTitle;
  }, []);

  // The window's open status: published here, withdrawn on unload and on unmount.
  useEffect(() => {
    publishPresentationModeWindowStatus(true);
    const closed = () => publishPresentationModeWindowStatus(false);
    window.addEventListener("beforeunload", closed);
    return () => {
      window.removeEventListener("beforeunload", closed);
      closed();
    };
  }, []);

  useEffect(
    () =>
      subscribePresentations(() => {
        const next = getActivePresentation();
        setPresentation(next);
        const steps = buildPlaybackTimeline(next);
        setCurrentStepId((id) => keptStepId(steps, id));
      }),
    [],
  );

  // Autoplay once per page, the first time a clip is current.
  useEffect(() => {
    if (autoplayDone.current || step?.type !== "clip") return;
    autoplayDone.current = true;
    setReviewRequest({ item: playlistClipToReviewItem(step.clip), key: `${step.clip.clipId}-autoplay-${Date.now()}` });
  }, [step]);

  // A card counts down in 100 ms ticks and then moves on; a rebuilt timeline restarts it.
  useEffect(() => {
    if (step?.type !== "title_card") {
      setTitleCardElapsed(0);
      return;
    }
    const duration = Math.max(0, step.durationSeconds);
    const startedAt = Date.now();
    setTitleCardElapsed(0);
    setReviewRequest(null);
    const stepIndex = index;
    // The clip after the card is found in its video meanwhile, so the card gives way to its
    // first frame at once.
    const standby = standbyClipOf(timelineRef.current, stepIndex);
    if (standby?.follows) {
      const seconds = standby.clip.clipStartSeconds;
      setSeekRequest({ seconds, key: `${standby.clip.clipId}-standby-${seconds}-${Date.now()}` });
    }
    const ticker = setInterval(() => {
      const elapsed = (Date.now() - startedAt) / 1000;
      setTitleCardElapsed(Math.min(elapsed, duration));
      if (elapsed < duration) return;
      clearInterval(ticker);
      if (stepIndex < timelineRef.current.length - 1) jumpTo(stepIndex + 1);
    }, titleCardTickMs);
    return () => clearInterval(ticker);
  }, [step, index, jumpTo]);

  useEffect(() => {
    writePresentationModeState({ clipId: currentClip?.clipId ?? null, listId });
  }, [currentClip?.clipId, listId]);

  const onClipEnd = useCallback(
    (item: ClipReviewItem) => {
      const next = indexAfterClipEnd(timelineRef.current, indexRef.current, item.id);
      // After the player has finished with the clip's end (paused there, the stop posted), yet
      // before the engine runs the seek to that end: the next clip's seek replaces it.
      if (next !== null) queueMicrotask(() => jumpTo(next));
    },
    [jumpTo],
  );

  const preview = (seconds: number) => {
    const located = locateTimelinePosition(timeline, seconds);
    if (!located) return;
    setCurrentStepId(located.item.id);
    if (located.item.type === "title_card" || located.sourceSeconds === null) {
      setSeekRequest(null);
      return;
    }
    setSeekRequest({
      seconds: located.sourceSeconds,
      key: `${located.item.clipId}-preview-${located.sourceSeconds}-${Date.now()}`,
    });
  };

  const pointerSeconds = (event: ReactPointerEvent) => {
    const box = barRef.current?.getBoundingClientRect();
    return scrubPositionSeconds(event.clientX, box ? { left: box.left, width: box.width } : null, total);
  };

  const onPlayheadDown = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (total <= 0) return;
    event.preventDefault();
    try {
      event.currentTarget.setPointerCapture(event.pointerId);
    } catch {
      // A pointer the page cannot capture still scrubs while it stays over the playhead.
    }
    const seconds = pointerSeconds(event);
    setScrubSeconds(seconds);
    preview(seconds);
  };

  const onPlayheadMove = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (scrubSeconds === null) return;
    const seconds = pointerSeconds(event);
    setScrubSeconds(seconds);
    preview(seconds);
  };

  const onPlayheadUp = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (scrubSeconds === null) return;
    const seconds = event.type === "pointercancel" ? scrubSeconds : pointerSeconds(event);
    setScrubSeconds(null);
    try {
      event.currentTarget.releasePointerCapture(event.pointerId);
    } catch {
      // Already released.
    }
    const located = locateTimelinePosition(timeline, seconds);
    if (located) jumpTo(located.itemIndex, located.item.type === "clip" ? located.sourceSeconds : null);
  };

  const playPause = () => {
    if (!currentClip) return;
    setToggleKey(`${currentClip.clipId}-${Date.now()}`);
  };

  const playLabel = isPlaying ? t("common.pause") : t("common.play");

  return (
    <div className="presentation-mode">
      <main className="presentation-mode-stage">
        <div className={`presentation-mode-player${currentCard ? " is-standby" : ""}`} aria-hidden={currentCard ? true : undefined}>
          <VideoPlayer
            ref={playerRef}
            videoPath={videoPath}
            boundedClipReviewItem={currentClip ? playlistClipToReviewItem(currentClip) : null}
            autoReviewItem={reviewRequest?.item ?? null}
            autoReviewKey={reviewRequest?.key ?? null}
            externalSeekSeconds={seekRequest?.seconds ?? null}
            externalSeekKey={seekRequest?.key ?? null}
            externalToggleKey={toggleKey}
            fitMode="cover"
            showControls={false}
            showReviewOverlay={false}
            onBoundedPlaybackEnd={onClipEnd}
            toggleKeysRunMainToggle
            followsReviewStops={false}
            standby={currentCard !== null}
          />
        </div>
        {currentCard && (
          <div className="presentation-mode-card">
            <TitleCardView titleCard={currentCard} />
          </div>
        )}
      </main>
      <section className="presentation-mode-notes">
        <span className="presentation-mode-notes-label">{t("common.notes")}</span>
        <p className="presentation-mode-notes-text">{notesText(step, t("presentationMode.noNotes"))}</p>
      </section>
      <footer className="presentation-mode-transport">
        <div className="presentation-mode-row">
          <span className="presentation-mode-time">{formatTime(shown)}</span>
          <div className="presentation-mode-bar" ref={barRef}>
            <div className="presentation-mode-fill" style={{ width: `${progress}%` }} />
            <div className="presentation-mode-steps">
              {timeline.map((entry: PlaybackTimelineItem, stepIndex) => (
                <button
                  key={`${entry.id}-${stepIndex}`}
                  type="button"
                  className={`presentation-mode-step${stepIndex === index ? " is-current" : ""}${entry.type === "title_card" ? " is-title-card" : ""}`}
                  style={{ width: `${stepSharePercent(entry, total)}%` }}
                  aria-label={t("playback.playClip", { index: stepIndex + 1 })}
                  aria-current={stepIndex === index ? "step" : undefined}
                  onMouseDown={keepFocus}
                  onClick={() => jumpTo(stepIndex)}
                />
              ))}
            </div>
            <div
              className={`presentation-mode-playhead${scrubSeconds !== null ? " is-scrubbing" : ""}`}
              style={{ left: `${progress}%` }}
              data-testid="presentation-mode-playhead"
              onPointerDown={onPlayheadDown}
              onPointerMove={onPlayheadMove}
              onPointerUp={onPlayheadUp}
              onPointerCancel={onPlayheadUp}
            >
              <span className="presentation-mode-playhead-line" />
            </div>
          </div>
          <span className="presentation-mode-time">{formatTime(total)}</span>
        </div>
        <div className="presentation-mode-row presentation-mode-controls">
          <Tooltip label={t("playback.previous")}>
            <button
              type="button"
              className="presentation-mode-button"
              aria-label={t("playback.previous")}
              disabled={timeline.length === 0 || index <= 0}
              onMouseDown={keepFocus}
              onClick={() => jumpTo(previousStepIndex(index))}
            >
              <PreviousIcon />
            </button>
          </Tooltip>
          <Tooltip label={playLabel}>
            <button
              type="button"
              className="presentation-mode-button presentation-mode-play"
              aria-label={playLabel}
              disabled={!currentClip}
              onMouseDown={keepFocus}
              onClick={playPause}
            >
              <PlayIcon playing={isPlaying} />
            </button>
          </Tooltip>
          <Tooltip label={t("playback.next")}>
            <button
              type="button"
              className="presentation-mode-button"
              aria-label={t("playback.next")}
              disabled={timeline.length === 0 || index >= lastIndex}
              onMouseDown={keepFocus}
              onClick={() => jumpTo(nextStepIndex(timeline, index))}
            >
              <NextIcon />
            </button>
          </Tooltip>
          <Tooltip label={t("common.fullscreen")}>
            <button
              type="button"
              className="presentation-mode-button"
              aria-label={t("common.fullscreen")}
              onMouseDown={keepFocus}
              onClick={() => void toggleFullscreen(getCurrentWindow(), document)}
            >
              <FullscreenIcon />
            </button>
          </Tooltip>
          <span className="presentation-mode-position">
            {formatTime(shown)} / {formatTime(total)}
          </span>
          {currentClip && (
            <span className="presentation-mode-source">
              {t("playback.clipSource", { start: formatTime(currentClip.clipStartSeconds), end: formatTime(currentClip.clipEndSeconds) })}
            </span>
          )}
        </div>
      </footer>
    </div>
  );
}
