// The clip editor's local timeline: the stretch of video around one clip, with handles to trim
// either edge, the box to move the whole clip and the playhead to scrub. While the pointer is
// down the track keeps the scale it had at the press, so it does not rescale under the pointer.
//
// A drag draws its range here, once per frame, and hands it to the page (which stores it and
// broadcasts it) when the pointer lets go: storing a 200-clip presentation at every pointer move
// cost the editor most of its frames. The final range is always handed over, on a release, a
// cancel, a lost capture, the page hidden or the timeline unmounted.
import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";
import { useI18n } from "../i18n";
import type { PlaylistClip } from "../presentations/playlistTypes";
import {
  clipBoxGeometry,
  clipContextWindow,
  createSeekThrottle,
  scrubTime,
  timelinePercent,
  trimDragUpdate,
  type ClipContextWindow,
  type SnappedEdge,
  type TrimDragMode,
  type TrimDragState,
  type TrimUpdate,
} from "./clipEditorRules";
import { formatTime } from "./formatTime";
import { seekVideo } from "./playbackSync";

export interface ClipRange {
  clipStartSeconds: number;
  clipEndSeconds: number;
}

export interface LocalClipTimelineProps {
  clip: PlaylistClip;
  currentTime: number;
  duration: number;
  onReview: () => void;
  onUpdateRange: (range: ClipRange) => void;
}

// The playhead keeps showing the time of the press this long after a release, so the seek back
// has landed before it follows the player again.
const playheadFollowDelayMs = 50;

interface Gesture {
  kind: "drag" | "scrub";
  drag: TrimDragState | null;
  context: ClipContextWindow;
  trackLeft: number;
  trackWidth: number;
  moved: boolean;
  restoreTime: number | null;
  // The drag's latest update, drawn at the next frame and handed over at the end.
  update: TrimUpdate | null;
}

export function LocalClipTimeline({ clip, currentTime, duration, onReview, onUpdateRange }: LocalClipTimelineProps) {
  const { t } = useI18n();
  const trackRef = useRef<HTMLDivElement>(null);
  const gestureRef = useRef<Gesture | null>(null);
  const followTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const frameRef = useRef<number | null>(null);
  const [seeks] = useState(() => createSeekThrottle((seconds) => seekVideo(seconds)));
  const [frozenContext, setFrozenContext] = useState<ClipContextWindow | null>(null);
  const [frozenPlayhead, setFrozenPlayhead] = useState<number | null>(null);
  const [snappedEdge, setSnappedEdge] = useState<SnappedEdge>(null);
  const [draft, setDraft] = useState<ClipRange | null>(null);
  const latest = useRef({ currentTime, onReview, onUpdateRange });
  latest.current = { currentTime, onReview, onUpdateRange };

  const context = frozenContext ?? clipContextWindow(clip, duration);
  const shown = draft ?? clip;
  const box = clipBoxGeometry(shown, context);
  const playheadTime = frozenPlayhead ?? currentTime;
  const playheadPercent = timelinePercent(playheadTime, context);

  // Moves and releases are followed on the whole window, so a pointer that leaves the track
  // (or a capture the platform refused) still ends the gesture.
  const endGesture = useRef<() => void>(() => {});
  useEffect(() => {
    const drawFrame = () => {
      frameRef.current = null;
      const update = gestureRef.current?.update;
      if (!update) return;
      setDraft({ clipStartSeconds: update.clipStartSeconds, clipEndSeconds: update.clipEndSeconds });
      setSnappedEdge(update.snappedEdge);
    };
    const onMove = (event: PointerEvent) => {
      const gesture = gestureRef.current;
      if (!gesture) return;
      if (gesture.kind === "scrub") {
        seeks.request(scrubTime({ ...gesture.context, trackLeft: gesture.trackLeft, trackWidth: gesture.trackWidth }, event.clientX));
        return;
      }
      if (!gesture.drag) return;
      const update = trimDragUpdate(gesture.drag, event.clientX);
      gesture.moved = true;
      gesture.update = update;
      seeks.request(update.previewSeekSeconds);
      if (frameRef.current === null) frameRef.current = requestAnimationFrame(drawFrame);
    };
    const onEnd = () => {
      const gesture = gestureRef.current;
      if (!gesture) return;
      gestureRef.current = null;
      if (frameRef.current !== null) cancelAnimationFrame(frameRef.current);
      frameRef.current = null;
      // The range first: nothing after this may lose the trim.
      if (gesture.update) {
        latest.current.onUpdateRange({ clipStartSeconds: gesture.update.clipStartSeconds, clipEndSeconds: gesture.update.clipEndSeconds });
      }
      setDraft(null);
      setSnappedEdge(null);
      setFrozenContext(null);
      const clicked = gesture.kind === "drag" && gesture.drag?.mode === "move" && !gesture.moved;
      // A click on the box reviews the clip, which moves the player itself: no seek back first.
      if (clicked) {
        seeks.cancel();
        latest.current.onReview();
      } else if (gesture.restoreTime !== null) seeks.immediate(gesture.restoreTime);
      // A scrub stays where the pointer last was.
      else seeks.flush();
      if (followTimer.current !== null) clearTimeout(followTimer.current);
      followTimer.current = setTimeout(() => {
        followTimer.current = null;
        setFrozenPlayhead(null);
      }, playheadFollowDelayMs);
    };
    endGesture.current = onEnd;
    window.addEventListener("pointermove", onMove);
    window.addEventListener("pointerup", onEnd);
    window.addEventListener("pointercancel", onEnd);
    window.addEventListener("pagehide", onEnd);
    return () => {
      window.removeEventListener("pointermove", onMove);
      window.removeEventListener("pointerup", onEnd);
      window.removeEventListener("pointercancel", onEnd);
      window.removeEventListener("pagehide", onEnd);
      // A timeline taken away mid-drag still hands its range over.
      const gesture = gestureRef.current;
      gestureRef.current = null;
      if (gesture?.update) {
        latest.current.onUpdateRange({ clipStartSeconds: gesture.update.clipStartSeconds, clipEndSeconds: gesture.update.clipEndSeconds });
      }
      if (frameRef.current !== null) cancelAnimationFrame(frameRef.current);
      seeks.cancel();
      if (followTimer.current !== null) clearTimeout(followTimer.current);
    };
  }, [seeks]);

  const measureTrack = (): { left: number; width: number } | null => {
    const rect = trackRef.current?.getBoundingClientRect();
    if (!rect || !(rect.width > 0)) return null;
    return { left: rect.left, width: rect.width };
  };

  const capture = (event: ReactPointerEvent<HTMLElement>) => {
    try {
      event.currentTarget.setPointerCapture(event.pointerId);
    } catch {
      // The window's own listeners follow the pointer without a capture.
    }
  };

  const startDrag = (mode: TrimDragMode) => (event: ReactPointerEvent<HTMLElement>) => {
    if (event.button !== 0) return;
    const track = measureTrack();
    if (!track) return;
    event.preventDefault();
    event.stopPropagation();
    capture(event);
    const pressTime = latest.current.currentTime;
    if (followTimer.current !== null) clearTimeout(followTimer.current);
    const frozen = clipContextWindow(clip, duration);
    gestureRef.current = {
      kind: "drag",
      context: frozen,
      trackLeft: track.left,
      trackWidth: track.width,
      moved: false,
      restoreTime: pressTime,
      update: null,
      drag: {
        mode,
        initialClientX: event.clientX,
        initialStart: clip.clipStartSeconds,
        initialEnd: clip.clipEndSeconds,
        contextStart: frozen.contextStart,
        contextEnd: frozen.contextEnd,
        durationLimit: frozen.durationLimit,
        trackLeft: track.left,
        trackWidth: track.width,
        snapPlayheadSeconds: pressTime,
      },
    };
    setFrozenContext(frozen);
    setFrozenPlayhead(pressTime);
    seeks.immediate(mode === "end" ? clip.clipEndSeconds : clip.clipStartSeconds);
  };

  const startScrub = (event: ReactPointerEvent<HTMLElement>) => {
    if (event.button !== 0) return;
    const track = measureTrack();
    if (!track) return;
    event.preventDefault();
    event.stopPropagation();
    capture(event);
    if (followTimer.current !== null) clearTimeout(followTimer.current);
    const frozen = clipContextWindow(clip, duration);
    gestureRef.current = { kind: "scrub", drag: null, context: frozen, trackLeft: track.left, trackWidth: track.width, moved: false, restoreTime: null, update: null };
    setFrozenContext(frozen);
    setFrozenPlayhead(null);
    seeks.immediate(scrubTime({ ...frozen, trackLeft: track.left, trackWidth: track.width }, event.clientX));
  };

  const rangeEnd = Math.min(context.durationLimit, context.contextEnd);

  return (
    <section className="clip-timeline" aria-label={t("clipEditor.localTimeline")}>
      <header className="clip-timeline-header">
        <span className="clip-timeline-label">{t("clipEditor.localTimeline")}</span>
        <span className="clip-timeline-range">
          {formatTime(shown.clipStartSeconds)} → {formatTime(shown.clipEndSeconds)}
        </span>
        <span className="clip-timeline-badge">{Math.round(draft ? draft.clipEndSeconds - draft.clipStartSeconds : clip.durationSeconds)}s</span>
        <button type="button" className="clip-editor-button clip-timeline-review" onClick={onReview}>
          {t("clipEditor.reviewClip")}
        </button>
      </header>
      <div className="clip-timeline-panel">
        <div className="clip-timeline-bounds">
          <span>{formatTime(context.contextStart)}</span>
          <span>{formatTime(rangeEnd)}</span>
        </div>
        <div ref={trackRef} className="clip-timeline-track" data-testid="clip-timeline-track">
          {[25, 50, 75].map((percent) => (
            <span key={percent} className="clip-timeline-guide" style={{ left: `${percent}%` }} />
          ))}
          <div
            className="clip-timeline-box"
            role="button"
            aria-label={t("clipEditor.dragClip")}
            style={{ left: `${box.left}%`, width: `${box.width}%` }}
            onPointerDown={startDrag("move")}
            onLostPointerCapture={() => endGesture.current()}
          >
            <span className="clip-timeline-box-text">{t("clipEditor.dragClip")}</span>
          </div>
          <button
            type="button"
            className={snappedEdge === "start" ? "clip-timeline-handle clip-timeline-handle-snapped" : "clip-timeline-handle"}
            aria-label={t("clipEditor.trimStart")}
            style={{ left: `${box.left}%` }}
            onPointerDown={startDrag("start")}
            onLostPointerCapture={() => endGesture.current()}
          />
          <button
            type="button"
            className={snappedEdge === "end" ? "clip-timeline-handle clip-timeline-handle-snapped" : "clip-timeline-handle"}
            aria-label={t("clipEditor.trimEnd")}
            style={{ left: `${box.left + box.width}%` }}
            onPointerDown={startDrag("end")}
            onLostPointerCapture={() => endGesture.current()}
          />
          <button
            type="button"
            className={snappedEdge ? "clip-timeline-playhead clip-timeline-playhead-snapped" : "clip-timeline-playhead"}
            aria-label={t("clipEditor.seekPreview")}
            style={{ left: `${playheadPercent}%` }}
            onPointerDown={startScrub}
            onLostPointerCapture={() => endGesture.current()}
          >
            <span className="clip-timeline-playhead-diamond" />
          </button>
        </div>
      </div>
    </section>
  );
}
