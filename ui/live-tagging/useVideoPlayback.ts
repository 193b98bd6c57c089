import { useCallback, useEffect, useRef, useState, type RefObject } from "react";
import { translate } from "../i18n";
import {
  ageMs,
  clearPlaybackClock,
  currentWindowLabel,
  normalizeClipReviewItem,
  playbackHotkeyAction,
  publishClipReview,
  readClipReviewState,
  readLatestSeekCommand,
  stopClipReview,
  subscribeClipReview,
  subscribePlaybackCommands,
  isTextEntryTarget,
  userFacingErrorMessage,
  writePlaybackClock,
  type ClipReviewItem,
  type ClipReviewState,
} from "./playbackSync";
import { usePlaybackStore } from "./usePlaybackStore";
import {
  createVideoController,
  isPlaybackSpeedOption,
  nextOnLadder,
  slowDownLadder,
  speedUpLadder,
  videoErrorMessage,
  videoMimeType,
  videoSourceUrl,
  type VideoController,
} from "./videoController";

export type VideoPlayerStatus = "empty" | "loading" | "ready" | "error";

export const clipReviewFreshnessMs = 15_000;
export const metadataTimeoutMs = 10_000;
export const playbackClockIntervalMs = 250;

// A seek lands on a frame, a few milliseconds off the time asked for.
const samePlaceSeconds = 0.02;

// HTMLMediaElement.HAVE_METADATA, written out for elements that do not carry the constant.
const haveMetadata = 1;

export interface VideoPlaybackOptions {
  videoPath: string | null | undefined;
  onClipReviewEnd?: (item: ClipReviewItem) => void;
  // The workstation has one clock: the video window's player. Only it writes the playback clock
  // (and the session's last video time) and removes the clock when it unloads; the players of
  // the clip editor and presentation mode leave both alone, so a tag never takes their time.
  publishesPlaybackClock?: boolean;
  // Space and K run this in place of the plain play/pause (presentation mode's button keeps the
  // clip's bound where the plain toggle would drop it).
  onToggleKey?: () => void;
  // False: a stop posted by another window leaves this player's bounded review running.
  followsReviewStops?: boolean;
  // Held out of sight (presentation mode's title card covers it): the video stays loaded where
  // the page puts it, but the player takes no keys, no other window's reviews or commands, and
  // resumes nothing when it loads, as if it were not there.
  standby?: boolean;
}

export interface VideoPlayback {
  videoRef: RefObject<HTMLVideoElement>;
  sourceUrl: string | null;
  sourceType: string;
  status: VideoPlayerStatus;
  error: string | null;
  currentTime: number;
  duration: number;
  isPlaying: boolean;
  playbackRate: number;
  clipReviewItem: ClipReviewItem | null;
  isClipReviewing: boolean;
  hasController: boolean;
  play(): Promise<void>;
  pause(): void;
  togglePlay(): void;
  seekTo(seconds: number): void;
  seekBy(offsetSeconds: number): void;
  setRate(rate: number): void;
  speedUp(): void;
  slowDown(): void;
  startBoundedReview(item: ClipReviewItem): void;
  startAnnouncedReview(item: ClipReviewItem): boolean;
  requestFullscreen(element: Element | null): void;
}

// The review item a loading player resumes: a reviewing state at most 15 s old.
export function freshReviewingItem(state: ClipReviewState, now = Date.now()): ClipReviewItem | null {
  if (state.status !== "reviewing" || !state.item) return null;
  return ageMs(state.updatedAt, now) <= clipReviewFreshnessMs ? state.item : null;
}

// A review never starts before 0 nor ends before its start or past a known duration.
export function boundedReviewItem(item: ClipReviewItem, durationSeconds: number): ClipReviewItem {
  const start = Math.max(0, item.clipStartSeconds);
  const end = Math.max(start, item.clipEndSeconds);
  return { ...item, clipStartSeconds: start, clipEndSeconds: durationSeconds > 0 ? Math.min(end, durationSeconds) : end };
}

// The player's own keys; anything else is left to the page (forwarding, review keys).
export type PlayerKeyAction =
  | { kind: "speed-up" }
  | { kind: "slow-down" }
  | { kind: "toggle" }
  | { kind: "seek-by"; seconds: number };

export function playerKeyAction(event: KeyboardEvent): PlayerKeyAction | null {
  if (isTextEntryTarget(event.target)) return null;
  const hotkey = playbackHotkeyAction(event);
  if (hotkey === "speed-up") return { kind: "speed-up" };
  if (hotkey === "slow-down") return { kind: "slow-down" };
  if (hotkey === "seek-forward-10") return { kind: "seek-by", seconds: 10 };
  if (event.code === "Space" || event.key.toLowerCase() === "k") return { kind: "toggle" };
  switch (event.key) {
    case "ArrowLeft":
      return { kind: "seek-by", seconds: -5 };
    case "ArrowRight":
      return { kind: "seek-by", seconds: 5 };
  }
  switch (event.key.toLowerCase()) {
    case "j":
      return { kind: "seek-by", seconds: -10 };
    case "l":
      return { kind: "seek-by", seconds: 10 };
  }
  return null;
}

// A held key repeats about 25 times a second: seeks may follow it, but a toggle or a rate step
// repeated that often flips at random.
export function repeatsWhenHeld(action: PlayerKeyAction): boolean {
  return action.kind === "seek-by";
}

// Which start a window's own echo repeats: the same item with the same bounds.
function reviewEchoKey(item: ClipReviewItem): string {
  return JSON.stringify([item.id, item.clipStartSeconds, item.clipEndSeconds]);
}

// Announced starts whose echo has not come back yet; a few suffice, the echo follows at once.
const pendingEchoLimit = 8;

function mediaErrorRecord(element: HTMLVideoElement) {
  return {
    errorCode: element.error ? element.error.code : null,
    errorMessage: element.error ? element.error.message || null : null,
    networkState: element.networkState,
    readyState: element.readyState,
  };
}

export function useVideoPlayback(options: VideoPlaybackOptions): VideoPlayback {
  const { videoPath } = options;
  const optionsRef = useRef(options);
  optionsRef.current = options;

  const sourceUrl = videoSourceUrl(videoPath);
  const sourceType = videoPath ? videoMimeType(videoPath) : "video/mp4";

  const videoRef = useRef<HTMLVideoElement>(null);
  const controllerRef = useRef<VideoController | null>(null);
  const reviewRef = useRef<ClipReviewItem | null>(null);
  const [clipReviewItem, setClipReviewItem] = useState<ClipReviewItem | null>(null);
  const [status, setStatus] = useState<VideoPlayerStatus>(sourceUrl ? "loading" : "empty");
  const [error, setError] = useState<string | null>(null);
  const [hasController, setHasController] = useState(false);
  const statusRef = useRef<VideoPlayerStatus>(status);
  statusRef.current = status;
  const pendingEchoes = useRef<string[]>([]);

  const currentTime = usePlaybackStore((state) => state.currentTime);
  const duration = usePlaybackStore((state) => state.duration);
  const isPlaying = usePlaybackStore((state) => state.isPlaying);
  const playbackRate = usePlaybackStore((state) => state.playbackRate);

  const setReview = useCallback((item: ClipReviewItem | null) => {
    reviewRef.current = item;
    setClipReviewItem(item);
  }, []);

  const publish = useCallback(() => {
    const controller = controllerRef.current;
    if (!controller) return;
    if (optionsRef.current.publishesPlaybackClock) {
      writePlaybackClock(controller, videoRef.current ? !videoRef.current.paused : false);
    }
    const store = usePlaybackStore.getState();
    store.setCurrentTime(controller.getCurrentTime());
    store.setDuration(controller.getDuration());
  }, []);

  const seekTo = useCallback(
    (seconds: number) => {
      const controller = controllerRef.current;
      if (!controller) return;
      controller.seek(seconds);
      publish();
    },
    [publish],
  );

  const seekBy = useCallback(
    (offsetSeconds: number) => {
      const controller = controllerRef.current;
      if (!controller) return;
      seekTo(controller.getCurrentTime() + offsetSeconds);
    },
    [seekTo],
  );

  const setRate = useCallback(
    (rate: number) => {
      const controller = controllerRef.current;
      controller?.setPlaybackRate(rate);
      usePlaybackStore.getState().setPlaybackRate(rate);
      publish();
    },
    [publish],
  );

  const speedUp = useCallback(() => setRate(nextOnLadder(usePlaybackStore.getState().playbackRate, speedUpLadder)), [setRate]);
  const slowDown = useCallback(() => setRate(nextOnLadder(usePlaybackStore.getState().playbackRate, slowDownLadder)), [setRate]);

  const play = useCallback(async () => {
    const controller = controllerRef.current;
    if (!controller) {
      setError(translate("videoPlayer.noVideoLoaded"));
      return;
    }
    try {
      await controller.play();
      usePlaybackStore.getState().setIsPlaying(true);
      setError(null);
    } catch (failure) {
      usePlaybackStore.getState().setIsPlaying(false);
      setError(userFacingErrorMessage(failure, translate("videoPlayer.playbackFailed")));
    }
  }, []);

  const pause = useCallback(() => {
    controllerRef.current?.pause();
    usePlaybackStore.getState().setIsPlaying(false);
  }, []);

  const togglePlay = useCallback(() => {
    if (usePlaybackStore.getState().isPlaying) pause();
    else void play();
  }, [pause, play]);

  const startBoundedReview = useCallback(
    (item: ClipReviewItem) => {
      const controller = controllerRef.current;
      if (!controller) return;
      const bounded = boundedReviewItem(item, controller.getDuration());
      setReview(bounded);
      // An element already at the start (sent there while out of sight, or still on its way)
      // plays from there: a seek to the same place would decode it all again.
      if (Math.abs(controller.getCurrentTime() - bounded.clipStartSeconds) > samePlaceSeconds) controller.seek(bounded.clipStartSeconds);
      publish();
      void play();
    },
    [play, publish, setReview],
  );

  // The review starts on this element at once and is then announced to every window (which
  // play along); this window's own echo of it is not started a second time. Going through the
  // channel first would cost a round trip, and its seek would land on top of the previous one.
  const startAnnouncedReview = useCallback(
    (item: ClipReviewItem) => {
      if (!controllerRef.current || statusRef.current !== "ready") return false;
      const normalized = normalizeClipReviewItem(item);
      startBoundedReview(normalized);
      pendingEchoes.current = [...pendingEchoes.current.slice(1 - pendingEchoLimit), reviewEchoKey(normalized)];
      publishClipReview(normalized);
      return true;
    },
    [startBoundedReview],
  );

  const requestFullscreen = useCallback((element: Element | null) => {
    if (!element) return;
    try {
      const request = element.requestFullscreen?.();
      if (request) {
        request.catch((failure: unknown) => setError(userFacingErrorMessage(failure, translate("videoPlayer.fullscreenFailed"))));
      }
    } catch (failure) {
      setError(userFacingErrorMessage(failure, translate("videoPlayer.fullscreenFailed")));
    }
  }, []);

  // Loading: on mount and on every new path.
  useEffect(() => {
    const store = usePlaybackStore.getState();
    store.resetPlaybackState();
    setError(null);
    setStatus(sourceUrl ? "loading" : "empty");
    setReview(freshReviewingItem(readClipReviewState()));
    const publishesClock = Boolean(optionsRef.current.publishesPlaybackClock);

    const element = videoRef.current;
    if (!sourceUrl || !videoPath || !element) {
      controllerRef.current = null;
      setHasController(false);
      if (publishesClock) clearPlaybackClock();
      return;
    }
    const controller = createVideoController(element);
    controllerRef.current = controller;
    setHasController(true);

    let loaded = false;
    const onLoaded = () => {
      if (loaded) return;
      loaded = true;
      publish();
      setRate(usePlaybackStore.getState().playbackRate);
      setStatus("ready");
      if (optionsRef.current.standby) return;
      const seek = readLatestSeekCommand();
      if (seek) {
        controller.seek(seek.timestampSeconds);
        publish();
        if (seek.playAfterSeek) void play();
      }
      // A review published within 15 s wins over a seek published within 10 s.
      const state = readClipReviewState();
      const fresh = freshReviewingItem(state);
      if (fresh) {
        startBoundedReview(fresh);
      } else {
        setReview(null);
        if (state.status === "reviewing") stopClipReview(state.item?.id ?? null);
      }
    };
    const endReview = () => setReview(null);
    const onPlay = () => usePlaybackStore.getState().setIsPlaying(true);
    const onPause = () => {
      // The event comes a task after the pause: an element playing again by then was paused at
      // a review's end and sent straight on to the next review, which this pause must not stop.
      if (!element.paused) return;
      usePlaybackStore.getState().setIsPlaying(false);
      const review = reviewRef.current;
      if (review) {
        endReview();
        stopClipReview(review.id);
      }
    };
    const onEnded = () => {
      usePlaybackStore.getState().setIsPlaying(false);
      endReview();
    };
    const onError = () => {
      usePlaybackStore.getState().setIsPlaying(false);
      setStatus("error");
      const record = mediaErrorRecord(element);
      console.error("[KORVI Video] Video playback failed.", {
        videoPath,
        sourceUrl,
        sourceType,
        sourceDiffersFromPath: sourceUrl !== videoPath,
        ...record,
      });
      setError(videoErrorMessage(record.errorCode, sourceUrl));
    };
    const onRateChange = () => {
      if (isPlaybackSpeedOption(element.playbackRate)) usePlaybackStore.getState().setPlaybackRate(element.playbackRate);
    };
    const onTimeUpdate = () => {
      publish();
      const review = reviewRef.current;
      if (review && controller.getCurrentTime() >= review.clipEndSeconds) {
        // The review ends first, so that the pause event it causes stops nothing twice.
        endReview();
        controller.seek(review.clipEndSeconds);
        controller.pause();
        publish();
        usePlaybackStore.getState().setIsPlaying(false);
        stopClipReview(review.id);
        optionsRef.current.onClipReviewEnd?.(review);
      }
    };

    const listeners: Array<[string, () => void]> = [
      ["loadedmetadata", onLoaded],
      ["timeupdate", onTimeUpdate],
      ["play", onPlay],
      ["pause", onPause],
      ["ended", onEnded],
      ["error", onError],
      ["ratechange", onRateChange],
    ];
    for (const [name, listener] of listeners) element.addEventListener(name, listener);
    element.load();

    const timeout = setTimeout(() => {
      if (element.readyState >= haveMetadata || element.error) return;
      console.error("[KORVI Video] Video metadata load timed out.", {
        videoPath,
        sourceUrl,
        sourceType,
        src: element.src,
        currentSrc: element.currentSrc,
        errorCode: null,
        errorMessage: null,
        networkState: element.networkState,
        readyState: element.readyState,
        duration: element.duration,
        currentTime: element.currentTime,
      });
      usePlaybackStore.getState().setIsPlaying(false);
      setStatus("error");
      setError(videoErrorMessage(null, sourceUrl));
    }, metadataTimeoutMs);
    if (element.readyState >= haveMetadata) onLoaded();
    const interval = setInterval(publish, playbackClockIntervalMs);

    return () => {
      clearInterval(interval);
      clearTimeout(timeout);
      for (const [name, listener] of listeners) element.removeEventListener(name, listener);
      // Without this the pause below would post a stop for a review nobody abandoned.
      reviewRef.current = null;
      element.pause();
      controllerRef.current = null;
      setHasController(false);
      if (publishesClock) clearPlaybackClock();
    };
  }, [sourceUrl, videoPath, sourceType, publish, setRate, play, startBoundedReview, setReview]);

  // Put out of sight, the player stops as if it went: the review ends without a stop message
  // (nobody abandoned it) and the video pauses.
  const { standby = false } = options;
  useEffect(() => {
    if (!standby) return;
    setReview(null);
    controllerRef.current?.pause();
  }, [standby, setReview]);

  // Commands and review requests from every window.
  useEffect(() => {
    const stopReviews = subscribeClipReview((message) => {
      if (optionsRef.current.standby) return;
      if (message.type === "clip-review:start") {
        if (message.senderLabel === currentWindowLabel()) {
          const echo = pendingEchoes.current.indexOf(reviewEchoKey(message.item));
          if (echo >= 0) {
            pendingEchoes.current = pendingEchoes.current.filter((_, index) => index !== echo);
            return;
          }
        }
        startBoundedReview(message.item);
      } else if (message.type === "clip-review:stop" && optionsRef.current.followsReviewStops !== false) setReview(null);
    });
    const stopCommands = subscribePlaybackCommands((command) => {
      if (!controllerRef.current || optionsRef.current.standby) return;
      switch (command.type) {
        case "playback:seek":
          if (typeof command.timestampSeconds !== "number") return;
          seekTo(command.timestampSeconds);
          if (command.playAfterSeek) void play();
          return;
        case "playback:seek-by":
          if (typeof command.seconds === "number") seekBy(command.seconds);
          return;
        case "playback:speed-up":
          speedUp();
          return;
        case "playback:slow-down":
          slowDown();
      }
    });
    return () => {
      stopReviews();
      stopCommands();
    };
  }, [play, seekBy, seekTo, setReview, slowDown, speedUp, startBoundedReview]);

  // The player's own keys, while it has a video.
  useEffect(() => {
    if (!hasController) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (optionsRef.current.standby) return;
      const action = playerKeyAction(event);
      if (!action) return;
      event.preventDefault();
      if (event.repeat && !repeatsWhenHeld(action)) return;
      if (action.kind === "speed-up") speedUp();
      else if (action.kind === "slow-down") slowDown();
      else if (action.kind === "toggle") (optionsRef.current.onToggleKey ?? togglePlay)();
      else seekBy(action.seconds);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [hasController, seekBy, slowDown, speedUp, togglePlay]);

  return {
    videoRef,
    sourceUrl,
    sourceType,
    status,
    error,
    currentTime,
    duration,
    isPlaying,
    playbackRate,
    clipReviewItem,
    isClipReviewing: clipReviewItem !== null,
    hasController,
    play,
    pause,
    togglePlay,
    seekTo,
    seekBy,
    setRate,
    speedUp,
    slowDown,
    startBoundedReview,
    startAnnouncedReview,
    requestFullscreen,
  };
}
