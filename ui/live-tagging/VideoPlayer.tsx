import { forwardRef, useEffect, useImperativeHandle, useRef } from "react";
import { useI18n } from "../i18n";
import { formatTime } from "./formatTime";
import { startClipReview, type ClipReviewItem } from "./playbackSync";
import { Tooltip } from "./Tooltip";
import { useVideoPlayback } from "./useVideoPlayback";
import { playbackSpeedOptions } from "./videoController";
import "./VideoPlayer.css";

export type VideoFitMode = "contain" | "cover";

export interface VideoPlayerProps {
  videoPath: string | null | undefined;
  videoFilename?: string | null;
  boundedClipReviewItem?: ClipReviewItem | null;
  autoReviewKey?: string | null;
  autoReviewItem?: ClipReviewItem | null;
  externalSeekKey?: string | null;
  externalSeekSeconds?: number | null;
  externalToggleKey?: string | null;
  fitMode?: VideoFitMode;
  onBoundedPlaybackEnd?: (item: ClipReviewItem) => void;
  showControls?: boolean;
  showReviewOverlay?: boolean;
  // Set only by the video window: its player alone is the clock that tags take their time from.
  publishesPlaybackClock?: boolean;
  // Space and K act as the play button (with a bounded item: restart the clip, not plain play).
  toggleKeysRunMainToggle?: boolean;
  // False: another window's `clip-review:stop` does not end this player's bounded review.
  followsReviewStops?: boolean;
  // Kept loaded out of sight: no keys, no other window's reviews or commands (see the hook).
  standby?: boolean;
}

// What a page may ask of its player directly, without a round trip through the review channel.
export interface VideoPlayerHandle {
  // Starts the bounded review on this player at once and announces it to every window; false
  // while no video is loaded (the page then asks through `autoReviewKey`).
  startReview(item: ClipReviewItem): boolean;
}

// The review restarted by the main toggle: from the current time when it lies inside the clip,
// else from the clip's start.
export function reviewFromCurrentTime(item: ClipReviewItem, currentTime: number): ClipReviewItem {
  const inside = currentTime >= item.clipStartSeconds && currentTime < item.clipEndSeconds;
  return inside ? { ...item, clipStartSeconds: currentTime } : item;
}

// Buttons that take no focus: Space stays the player's toggle instead of pressing the last
// clicked button a second time.
function keepFocus(event: { preventDefault(): void }) {
  event.preventDefault();
}

export function reviewLabelText(item: ClipReviewItem, noCategory: string): string {
  const category = item.categoryName ?? noCategory;
  return item.descriptorNames.length > 0 ? `${category} / ${item.descriptorNames.join(", ")}` : category;
}

export const VideoPlayer = forwardRef<VideoPlayerHandle, VideoPlayerProps>(function VideoPlayer({
  videoPath,
  videoFilename = null,
  boundedClipReviewItem = null,
  autoReviewKey = null,
  autoReviewItem = null,
  externalSeekKey = null,
  externalSeekSeconds = null,
  externalToggleKey = null,
  fitMode = "contain",
  onBoundedPlaybackEnd,
  showControls = true,
  showReviewOverlay = true,
  publishesPlaybackClock = false,
  toggleKeysRunMainToggle = false,
  followsReviewStops = true,
  standby = false,
}, handleRef) {
  const { t } = useI18n();
  const rootRef = useRef<HTMLDivElement>(null);
  const mainToggleRef = useRef<() => void>(() => {});
  const playback = useVideoPlayback({
    videoPath,
    onClipReviewEnd: onBoundedPlaybackEnd,
    publishesPlaybackClock,
    followsReviewStops,
    standby,
    onToggleKey: toggleKeysRunMainToggle ? () => mainToggleRef.current() : undefined,
  });
  const { status, isPlaying, currentTime, duration, startAnnouncedReview } = playback;
  useImperativeHandle(handleRef, () => ({ startReview: startAnnouncedReview }), [startAnnouncedReview]);

  const mainToggle = () => {
    if (boundedClipReviewItem) {
      if (isPlaying) playback.pause();
      else startClipReview(reviewFromCurrentTime(boundedClipReviewItem, currentTime));
      return;
    }
    playback.togglePlay();
  };
  mainToggleRef.current = mainToggle;

  const lastAutoReviewKey = useRef<string | null>(null);
  useEffect(() => {
    if (!autoReviewKey || status !== "ready" || autoReviewKey === lastAutoReviewKey.current) return;
    lastAutoReviewKey.current = autoReviewKey;
    const item = autoReviewItem ?? boundedClipReviewItem;
    if (item) startClipReview(item);
  }, [autoReviewKey, autoReviewItem, boundedClipReviewItem, status]);

  const lastToggleKey = useRef<string | null>(null);
  useEffect(() => {
    if (!externalToggleKey || status !== "ready" || externalToggleKey === lastToggleKey.current) return;
    lastToggleKey.current = externalToggleKey;
    mainToggleRef.current();
  }, [externalToggleKey, status]);

  const lastSeekKey = useRef<string | null>(null);
  const { seekTo } = playback;
  useEffect(() => {
    if (!externalSeekKey || typeof externalSeekSeconds !== "number" || status !== "ready") return;
    if (externalSeekKey === lastSeekKey.current) return;
    lastSeekKey.current = externalSeekKey;
    seekTo(externalSeekSeconds);
  }, [externalSeekKey, externalSeekSeconds, seekTo, status]);

  if (!videoPath) {
    return (
      <div className="video-player video-player-empty">
        <div className="video-player-empty-box">
          <strong>{t("videoPlayer.noVideoLoaded")}</strong>
          <span>{t("videoPlayer.openProjectVideo")}</span>
        </div>
      </div>
    );
  }

  const buttonsDisabled = status === "empty" || status === "error";
  const review = playback.clipReviewItem;
  const playLabel = isPlaying ? t("common.pause") : t("common.play");

  return (
    <div ref={rootRef} className="video-player">
      <div
        className="video-player-area"
        onClick={() => {
          if (status === "ready") mainToggle();
        }}
      >
        <video
          ref={playback.videoRef}
          className={`video-player-video video-player-fit-${fitMode}`}
          src={playback.sourceUrl ?? undefined}
          preload="metadata"
          playsInline
        />
        {status === "loading" && <div className="video-player-overlay">{t("videoPlayer.loading")}</div>}
        {status === "error" && (
          <div className="video-player-overlay" role="alert">
            <div className="video-player-error-box">
              <strong>{t("playback.unavailable")}</strong>
              <span>{playback.error ?? t("videoPlayer.loadError")}</span>
            </div>
          </div>
        )}
        {showReviewOverlay && review && (
          <div className="video-player-review-label">
            <span className="video-player-review-eyebrow">{t("videoPlayer.review")}</span>
            <span>{reviewLabelText(review, t("videoPlayer.noCategory"))}</span>
          </div>
        )}
      </div>
      {showControls && (
        <div className="video-player-controls">
          <div className="video-player-row">
            <div className="video-player-file">
              <span className="video-player-filename">{videoFilename || t("videoPlayer.selectedVideo")}</span>
              {playback.error && <span className="video-player-error-text">{playback.error}</span>}
            </div>
            <span className="video-player-time">
              {formatTime(currentTime)} / {formatTime(duration)}
            </span>
          </div>
          <input
            className="video-player-seek"
            type="range"
            aria-label={t("videoPlayer.seekVideo")}
            min={0}
            max={duration}
            step={0.1}
            value={Math.min(currentTime, duration)}
            disabled={duration === 0 || status === "error"}
            onChange={(event) => playback.seekTo(Number(event.currentTarget.value))}
            // Keys typed into a field are left alone, so a slider dragged with the pointer gives
            // the player's keys back once it is let go.
            onPointerUp={(event) => event.currentTarget.blur()}
          />
          <div className="video-player-row">
            <div className="video-player-buttons">
              <button type="button" onMouseDown={keepFocus} disabled={buttonsDisabled} onClick={() => playback.seekBy(-10)}>
                -10s
              </button>
              <Tooltip label={t("videoPlayer.jumpBack5")}>
                <button type="button" onMouseDown={keepFocus} disabled={buttonsDisabled} onClick={() => playback.seekBy(-5)}>
                  -5s
                </button>
              </Tooltip>
              <Tooltip label={playLabel}>
                <button type="button" onMouseDown={keepFocus} className="video-player-play" disabled={buttonsDisabled} onClick={mainToggle}>
                  {playLabel}
                </button>
              </Tooltip>
              <Tooltip label={t("videoPlayer.jumpForward5")}>
                <button type="button" onMouseDown={keepFocus} disabled={buttonsDisabled} onClick={() => playback.seekBy(5)}>
                  +5s
                </button>
              </Tooltip>
              <Tooltip label={t("videoPlayer.jumpForward10")}>
                <button type="button" onMouseDown={keepFocus} disabled={buttonsDisabled} onClick={() => playback.seekBy(10)}>
                  +10s
                </button>
              </Tooltip>
            </div>
            <div className="video-player-buttons">
              <Tooltip label={t("videoPlayer.playbackSpeed")}>
                <select
                  aria-label={t("videoPlayer.playbackSpeed")}
                  value={String(playback.playbackRate)}
                  onChange={(event) => {
                    playback.setRate(Number(event.currentTarget.value));
                    // The player's keys ignore a focused list; give them back at once.
                    event.currentTarget.blur();
                  }}
                >
                  {playbackSpeedOptions.map((rate) => (
                    <option key={rate} value={String(rate)}>
                      {rate}x
                    </option>
                  ))}
                </select>
              </Tooltip>
              <Tooltip label={t("common.fullscreen")}>
                <button type="button" onMouseDown={keepFocus} onClick={() => playback.requestFullscreen(rootRef.current)}>
                  {t("common.fullscreen")}
                </button>
              </Tooltip>
            </div>
          </div>
        </div>
      )}
    </div>
  );
});
