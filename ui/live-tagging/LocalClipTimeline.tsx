// The clip editor's local timeline: the stretch of video around one clip, with handles to trim
// either edge, the box to move the whole clip and the playhead to scrub. While the pointer is
// down the track keeps the scale it had at the press, so it does not rescale under the pointer.
import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";
import { useI18n } from "../i18n";
import type { PlaylistClip } from "../presentations/playlistTypes";
import {
  clipBoxGeometry,
  clipContextWindow,
  scrubTime,
  timelinePercent,
  trimDragUpdate,
  type ClipContextWindow,
  type SnappedEdge,
  type TrimDragMode,
  type TrimDragState,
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
}

export function LocalClipTimeline({ clip, currentTime, duration, onReview, onUpdateRange }: LocalClipTimelineProps) {
  const { t } = useI18n();
  const trackRef = useRef<HTMLDivElement>(null);
  const gestureRef = useRef<Gesture | null>(null);
  const followTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const [frozenContext, setFrozenContext] = useState<ClipContextWindow | null>(null);
  const [frozenPlayhead, setFrozenPlayhead] = useState<number | null>(null);
  const [snappedEdge, setSnappedEdge] = useState<SnappedEdge>(null);
  const latest = useRef({ currentTime, onReview, onUpdateRange });
  latest.current = { currentTime, onReview, onUpdateRange };

  const context = frozenContext ?? clipContextWindow(clip, duration);
  const box = clipBoxGeometry(clip, context);
  const playheadTime = frozenPlayhead ?? currentTime;
  const playheadPercent = timelinePercent(playheadTime, context);

  useEffect(
    () => () => {
      if (followTimer.current !== null) clearTimeout(followTimer.current);
    },
    [],
  );

  // Moves and releases are followed on the whole window, so a pointer that leaves the track
  // (or a capture the platform refused) still ends the gesture.
  useEffect(() => {
    const onMove = (event: PointerEvent) => {
      const gesture = gestureRef.current;
      if (!gesture) return;
      if (gesture.kind === "scrub") {
        seekVideo(scrubTime({ ...gesture.context, trackLeft: gesture.trackLeft, trackWidth: gesture.trackWidth }, event.clientX));
        return;
      }
      if (!gesture.drag) return;
      const update = trimDragUpdate(gesture.drag, event.clientX);
      gesture.moved = true;
      setSnappedEdge(update.snappedEdge);
      latest.current.onUpdateRange({ clipStartSeconds: update.clipStartSeconds, clipEndSeconds: update.clipEndSeconds });
      seekVideo(update.previewSeekSeconds);
    };
    const onEnd = () => {
      const gesture = gestureRef.current;
      if (!gesture) return;
      gestureRef.current = null;
      setSnappedEdge(null);
      setFrozenContext(null);
      const clicked = gesture.kind === "drag" && gesture.drag?.mode === "move" && !gesture.moved;
      // A click on the box reviews the clip, which moves the player itself: no seek back first.
      if (clicked) latest.current.onReview();
      else if (gesture.restoreTime !== null) seekVideo(gesture.restoreTime);
      if (followTimer.current !== null) clearTimeout(followTimer.current);
      followTimer.current = setTimeout(() => {
        followTimer.current = null;
        setFrozenPlayhead(null);
      }, playheadFollowDelayMs);
    };
    window.addEventListener("pointermove", onMove);
    window.addEventListener("pointerup", onEnd);
    window.addEventListener("pointercancel", onEnd);
    return () => {
      window.removeEventListener("pointermove", onMove);
      window.removeEventListener("pointerup", onEnd);
      window.removeEventListener("pointercancel", onEnd);
    };
  }, []);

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
    seekVideo(mode === "end" ? clip.clipEndSeconds : clip.clipStartSeconds);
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
    gestureRef.current = { kind: "scrub", drag: null, context: frozen, trackLeft: track.left, trackWidth: track.width, moved: false, restoreTime: null };
    setFrozenContext(frozen);
    setFrozenPlayhead(null);
    seekVideo(scrubTime({ ...frozen, trackLeft: track.left, trackWidth: track.width }, event.clientX));
  };

  const rangeEnd = Math.min(context.durationLimit, context.contextEnd);

  return (
    <section className="clip-timeline" aria-label={t("clipEditor.localTimeline")}>
      <header className="clip-timeline-header">
        <span className="clip-timeline-label">{t("clipEditor.localTimeline")}</span>
        <span className="clip-timeline-range">
          {formatTime(clip.clipStartSeconds)} → {formatTime(clip.clipEndSeconds)}
        </span>
        <span className="clip-timeline-badge">{Math.round(clip.durationSeconds)}s</span>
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
          >
            <span className="clip-timeline-box-text">{t("clipEditor.dragClip")}</span>
          </div>
          <button
            type="button"
            className={snappedEdge === "start" ? "clip-timeline-handle clip-timeline-handle-snapped" : "clip-timeline-handle"}
            aria-label={t("clipEditor.trimStart")}
            style={{ left: `${box.left}%` }}
            onPointerDown={startDrag("start")}
          />
          <button
            type="button"
            className={snappedEdge === "end" ? "clip-timeline-handle clip-timeline-handle-snapped" : "clip-timeline-handle"}
            aria-label={t("clipEditor.trimEnd")}
            style={{ left: `${box.left + box.width}%` }}
            onPointerDown={startDrag("end")}
          />
          <button
            type="button"
            className={snappedEdge ? "clip-timeline-playhead clip-timeline-playhead-snapped" : "clip-timeline-playhead"}
            aria-label={t("clipEditor.seekPreview")}
            style={{ left: `${playheadPercent}%` }}
            onPointerDown={startScrub}
          >
            <span className="clip-timeline-playhead-diamond" />
          </button>
        </div>
      </div>
    </section>
  );
}
