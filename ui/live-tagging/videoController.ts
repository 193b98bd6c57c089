// The player's operations on its <video> element and the fixed rules around them: rates, types
// and error texts.
import { convertFileSrc, isDesktopShell } from "../framework";
import type { PlaybackTimeSource } from "./playbackSync";

export const playbackFailedMessage = "Video playback failed.";

export interface VideoController extends PlaybackTimeSource {
  play(): Promise<void>;
  pause(): void;
  seek(seconds: number): void;
  setPlaybackRate(rate: number): void;
}

function finiteOrZero(value: number): number {
  return Number.isFinite(value) ? value : 0;
}

// The time a seek lands on: never before 0, never past a known duration.
export function boundedSeekTime(seconds: number, durationSeconds: number): number {
  const duration = finiteOrZero(durationSeconds);
  const time = Math.max(Number.isFinite(seconds) ? seconds : 0, 0);
  return duration > 0 ? Math.min(time, duration) : time;
}

export function createVideoController(element: HTMLVideoElement): VideoController {
  return {
    async play() {
      try {
        await element.play();
      } catch (refusal) {
        console.error("[KORVI Video] The video element refused to play.", refusal);
        throw new Error(playbackFailedMessage);
      }
    },
    pause() {
      element.pause();
    },
    seek(seconds) {
      element.currentTime = boundedSeekTime(seconds, element.duration);
    },
    setPlaybackRate(rate) {
      element.playbackRate = rate;
    },
    getCurrentTime: () => finiteOrZero(element.currentTime),
    getDuration: () => finiteOrZero(element.duration),
  };
}

export const speedUpLadder = { rates: [1, 1.5, 2, 3], fallback: 1.5 } as const;
export const slowDownLadder = { rates: [1, 0.75, 0.5, 0.25], fallback: 0.75 } as const;
export const playbackSpeedOptions = [0.25, 0.5, 0.75, 1, 1.5, 2, 3] as const;

// The rate after the current one; after the last comes the first; a rate off the ladder jumps
// to its fallback.
export function nextOnLadder(rate: number, ladder: { rates: readonly number[]; fallback: number }): number {
  const index = ladder.rates.indexOf(rate);
  if (index < 0) return ladder.fallback;
  return ladder.rates[(index + 1) % ladder.rates.length];
}

export function isPlaybackSpeedOption(rate: number): boolean {
  return (playbackSpeedOptions as readonly number[]).includes(rate);
}

// Used only in the console diagnostics: the element finds the format itself.
export function videoMimeType(path: string): string {
  const dot = path.lastIndexOf(".");
  const extension = dot >= 0 ? path.slice(dot + 1).toLowerCase() : "";
  if (extension === "webm") return "video/webm";
  if (extension === "mov") return "video/quicktime";
  return "video/mp4";
}

// The local-file URL of the path; outside the desktop program the path itself.
export function videoSourceUrl(path: string | null | undefined): string | null {
  if (!path) return null;
  if (!isDesktopShell()) return path;
  try {
    return convertFileSrc(path);
  } catch {
    return path;
  }
}

export function isLocalFileUrl(url: string | null | undefined): boolean {
  if (!url) return false;
  if (url.toLowerCase().startsWith("asset:")) return true;
  try {
    return new URL(url).hostname.toLowerCase() === "asset.localhost";
  } catch {
    return false;
  }
}

// MediaError codes: 1 aborted, 2 network, 3 decode, 4 source not supported.
export function videoErrorMessage(errorCode: number | null | undefined, sourceUrl: string | null | undefined): string {
  switch (errorCode) {
    case 4:
      return isLocalFileUrl(sourceUrl)
        ? "The local video could not be opened. Check that the file is accessible and encoded as a supported MP4/H.264, MOV, or WebM video."
        : "The selected video codec is not supported by the current system player.";
    case 2:
      return "The video file could not be loaded. It may have been moved, deleted, or blocked by local file access.";
    case 3:
      return "The selected video could not be decoded.";
    default:
      return "The video could not be loaded.";
  }
}
