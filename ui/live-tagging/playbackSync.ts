// The video plays in its own window while the buttons that tag it live in others. This module
// ties them together through local storage and three kinds of broadcast traffic: the playback
// clock, playback commands (with the latest seek kept for a player that loads late) and clip
// review.
import { getCurrentWindow } from "../framework";
import { postOnChannel, subscribeChannel } from "../shell/windows/crossWindowChannel";
import { isVideoWindowLabel, matrixWindowLabel } from "../shell/windows/labels";
import { isPlainObject, nowIso, readJson, removeKey, writeJson } from "../shell/windows/localRecords";
import { focusOrOpenVideoWindow } from "../shell/windows/videoWindows";
import {
  readActiveSession,
  readProjectSession,
  registerToReviewItem,
  updateActiveSession,
  type ClipReviewItem,
  type RegisterItem,
} from "./registerFeedStore";

export type { ClipReviewItem } from "./registerFeedStore";
export { userFacingErrorMessage, technicalErrorWords } from "./userFacingErrorMessage";

export const playbackClockKey = "korvi.playbackClock";
export const latestSeekCommandKey = "korvi.playbackCommand.latest";
export const clipReviewStateKey = "korvi.clipReview.state";
export const playbackCommandChannel = "korvi-playback-command";
export const clipReviewChannel = "korvi-clip-review";

export const latestSeekMaxAgeMs = 10_000;

export interface PlaybackClock {
  timestampSeconds: number;
  durationSeconds: number;
  isPlaying: boolean;
  updatedAt: string;
}

export interface PlaybackSeekCommand {
  type: "playback:seek";
  timestampSeconds: number;
  playAfterSeek: boolean;
  requestedAt: string;
}

export type PlaybackCommand =
  | PlaybackSeekCommand
  | { type: "playback:seek-by"; seconds: number; requestedAt: string }
  | { type: "playback:speed-up"; requestedAt: string }
  | { type: "playback:slow-down"; requestedAt: string };

export type ClipReviewStatus = "reviewing" | "idle";

export interface ClipReviewState {
  item: ClipReviewItem | null;
  status: ClipReviewStatus;
  updatedAt: string;
  // The window that started the review (null outside the program); a stop keeps it.
  senderLabel: string | null;
}

export type ClipReviewDirection = "previous" | "replay" | "next";

export type ClipReviewMessage =
  | { type: "clip-review:start"; item: ClipReviewItem; requestedAt: string; senderLabel: string | null }
  | { type: "clip-review:stop"; itemId: string | null; requestedAt: string; senderLabel: string | null }
  | { type: "clip-review:navigate"; direction: ClipReviewDirection; requestedAt: string };

// What the clock needs of a player: its times as finite numbers, 0 when unknown.
export interface PlaybackTimeSource {
  getCurrentTime(): number;
  getDuration(): number;
}

function isFiniteNumber(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

// Milliseconds since an ISO time; an unreadable time counts as infinitely old, so a damaged
// record never passes for a fresh one.
export function ageMs(isoTime: unknown, now = Date.now()): number {
  if (typeof isoTime !== "string") return Number.POSITIVE_INFINITY;
  const time = Date.parse(isoTime);
  return Number.isNaN(time) ? Number.POSITIVE_INFINITY : now - time;
}

// ---- Playback clock ----

// Answers whether the clock was stored; a failed write also skips the session update.
export function writePlaybackClock(source: PlaybackTimeSource, isPlaying = false): boolean {
  const clock: PlaybackClock = {
    timestampSeconds: source.getCurrentTime(),
    durationSeconds: source.getDuration(),
    isPlaying,
    updatedAt: nowIso(),
  };
  const stored = writeJson(playbackClockKey, clock);
  if (stored) updateActiveSession({ lastVideoTimestampSeconds: clock.timestampSeconds });
  return stored;
}

export function readPlaybackClock(): PlaybackClock | null {
  const stored = readJson(playbackClockKey);
  if (!isPlainObject(stored) || !isFiniteNumber(stored.timestampSeconds)) return null;
  return {
    timestampSeconds: stored.timestampSeconds,
    durationSeconds: isFiniteNumber(stored.durationSeconds) ? stored.durationSeconds : 0,
    isPlaying: Boolean(stored.isPlaying),
    updatedAt: typeof stored.updatedAt === "string" ? stored.updatedAt : nowIso(),
  };
}

export function readPlaybackClockTime(): number | null {
  return readPlaybackClock()?.timestampSeconds ?? null;
}

export function clearPlaybackClock(): void {
  removeKey(playbackClockKey);
}

// ---- Playback commands ----

export function seekVideo(seconds: number, playAfterSeek = false): void {
  if (!isFiniteNumber(seconds)) return;
  const command: PlaybackSeekCommand = {
    type: "playback:seek",
    timestampSeconds: seconds,
    playAfterSeek,
    requestedAt: nowIso(),
  };
  // A seek that cannot be stored is still sent to the players already open.
  writeJson(latestSeekCommandKey, command);
  postOnChannel(playbackCommandChannel, command);
}

export function seekVideoBy(seconds: number): void {
  if (!isFiniteNumber(seconds)) return;
  postOnChannel(playbackCommandChannel, { type: "playback:seek-by", seconds, requestedAt: nowIso() });
}

export function speedUpVideo(): void {
  postOnChannel(playbackCommandChannel, { type: "playback:speed-up", requestedAt: nowIso() });
}

export function slowDownVideo(): void {
  postOnChannel(playbackCommandChannel, { type: "playback:slow-down", requestedAt: nowIso() });
}

export function readLatestSeekCommand(maxAgeMs = latestSeekMaxAgeMs, now = Date.now()): PlaybackSeekCommand | null {
  const stored = readJson(latestSeekCommandKey);
  if (!isPlainObject(stored)) return null;
  const { type, timestampSeconds, playAfterSeek, requestedAt } = stored;
  if (type !== "playback:seek" || !isFiniteNumber(timestampSeconds) || typeof requestedAt !== "string") return null;
  if (ageMs(requestedAt, now) > maxAgeMs) return null;
  return { type, timestampSeconds, playAfterSeek: Boolean(playAfterSeek), requestedAt };
}

export function subscribePlaybackCommands(handler: (command: PlaybackCommand) => void): () => void {
  return subscribeChannel(playbackCommandChannel, (message) => {
    if (isPlainObject(message) && typeof message.type === "string" && message.type.startsWith("playback:")) {
      handler(message as unknown as PlaybackCommand);
    }
  });
}

// ---- Clip review ----

export function normalizeClipReviewItem(item: ClipReviewItem): ClipReviewItem {
  const clipStartSeconds = Math.max(0, item.clipStartSeconds);
  return {
    ...item,
    timestampSeconds: Math.max(0, item.timestampSeconds),
    clipStartSeconds,
    clipEndSeconds: Math.max(clipStartSeconds, item.clipEndSeconds),
  };
}

// The label of this page's window; starts and stops carry it so that the windows listing clips
// can tell whose list is being reviewed.
export function currentWindowLabel(): string | null {
  try {
    return getCurrentWindow()?.label ?? null;
  } catch {
    return null;
  }
}

// Publishes an item that is already normalised.
export function publishClipReview(item: ClipReviewItem): void {
  const senderLabel = currentWindowLabel();
  const state: ClipReviewState = { item, status: "reviewing", updatedAt: nowIso(), senderLabel };
  writeJson(clipReviewStateKey, state);
  postOnChannel(clipReviewChannel, { type: "clip-review:start", item, requestedAt: nowIso(), senderLabel });
}

export function startClipReview(item: ClipReviewItem): void {
  publishClipReview(normalizeClipReviewItem(item));
}

// The alert of a register whose video cannot be shown; fixed English, like the video window title.
export const missingVideoAlertLines = ["Video file not found", "Locate original video file"] as const;

function alertMissingVideo(): void {
  try {
    window.alert(missingVideoAlertLines.join("\n"));
  } catch {
    // A page without alerts (a test page) has nobody to tell.
  }
}

// The register's own project's video first: another project made active since (a matrix pick)
// must not send the clip to that project's video.
export function registerVideoPath(register: RegisterItem): string | null {
  const projectPath = register.projectId ? readProjectSession(register.projectId)?.videoPath : null;
  return projectPath || register.videoPath || readActiveSession()?.videoPath || null;
}

export function videoFilenameOf(path: string): string {
  const name = path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
  return name || "Video";
}

// Reviews one register of a list: its video window is found or opened, then the clip plays.
export async function reviewRegisterClip(register: RegisterItem): Promise<void> {
  const item = registerToReviewItem(register);
  if (!item) return;
  const path = registerVideoPath(register);
  if (!path) {
    alertMissingVideo();
    return;
  }
  try {
    await focusOrOpenVideoWindow({ path, filename: videoFilenameOf(path) });
  } catch {
    alertMissingVideo();
    return;
  }
  publishClipReview(item);
}

export function stopClipReview(itemId: string | null = null): void {
  const previous = readClipReviewState();
  const state: ClipReviewState = { item: previous.item, status: "idle", updatedAt: nowIso(), senderLabel: previous.senderLabel };
  writeJson(clipReviewStateKey, state);
  postOnChannel(clipReviewChannel, { type: "clip-review:stop", itemId, requestedAt: nowIso(), senderLabel: currentWindowLabel() });
}

export function navigateClipReview(direction: ClipReviewDirection): void {
  postOnChannel(clipReviewChannel, { type: "clip-review:navigate", direction, requestedAt: nowIso() });
}

export function readClipReviewState(): ClipReviewState {
  const stored = readJson(clipReviewStateKey);
  if (!isPlainObject(stored)) return { item: null, status: "idle", updatedAt: nowIso(), senderLabel: null };
  return {
    item: isPlainObject(stored.item) ? (stored.item as unknown as ClipReviewItem) : null,
    status: stored.status === "reviewing" ? "reviewing" : "idle",
    updatedAt: typeof stored.updatedAt === "string" ? stored.updatedAt : nowIso(),
    senderLabel: typeof stored.senderLabel === "string" ? stored.senderLabel : null,
  };
}

// ---- Who answers a navigation ----
// A navigation (A, S, D) means the next clip of the list being reviewed. The matrix and the
// register feed both list registers; only one of them may answer, or the video plays whichever
// review came last. The list being reviewed is that of the window that started the review under
// way; a video window continuing a review it plays (pause and resume) does not take it over.

export function reviewStarterAfter(previous: string | null, message: ClipReviewMessage): string | null {
  if (message.type !== "clip-review:start") return previous;
  const sender = typeof message.senderLabel === "string" ? message.senderLabel : null;
  if (sender !== null && isVideoWindowLabel(sender)) return previous;
  return sender;
}

// The matrix answers while the review under way is its own and it is still open; the register
// feed answers every other navigation (a review the closed matrix started falls to it).
export function matrixAnswersNavigation(starterLabel: string | null, matrixWindowOpen: boolean): boolean {
  return starterLabel === matrixWindowLabel && matrixWindowOpen;
}

export function subscribeClipReview(handler: (message: ClipReviewMessage) => void): () => void {
  return subscribeChannel(clipReviewChannel, (message) => {
    if (isPlainObject(message) && typeof message.type === "string" && message.type.startsWith("clip-review:")) {
      handler(message as unknown as ClipReviewMessage);
    }
  });
}

// ---- Keys ----

// Key handlers leave typing alone.
export function isTextEntryTarget(target: EventTarget | null): boolean {
  if (typeof Element === "undefined" || !(target instanceof Element)) return false;
  const tag = target.tagName.toLowerCase();
  if (tag === "input" || tag === "textarea" || tag === "select") return true;
  return target instanceof HTMLElement && (target.isContentEditable || target.closest("[contenteditable='true'], [contenteditable='']") !== null);
}

export type PlaybackHotkeyAction = "speed-up" | "slow-down" | "seek-forward-10";

type KeyFacts = Pick<KeyboardEvent, "key" | "altKey" | "ctrlKey" | "metaKey" | "target">;

// Shift is allowed: a coach holding Shift for a descriptor still reaches the speed keys.
export function playbackHotkeyAction(event: KeyFacts): PlaybackHotkeyAction | null {
  if (isTextEntryTarget(event.target) || event.altKey || event.ctrlKey || event.metaKey) return null;
  switch (event.key.toLowerCase()) {
    case "w":
      return "speed-up";
    case "q":
      return "slow-down";
    case "e":
      return "seek-forward-10";
    default:
      return null;
  }
}

export function clipReviewHotkeyDirection(
  event: KeyFacts & Pick<KeyboardEvent, "shiftKey">,
): ClipReviewDirection | null {
  if (isTextEntryTarget(event.target) || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return null;
  switch (event.key.toLowerCase()) {
    case "a":
      return "previous";
    case "s":
      return "replay";
    case "d":
      return "next";
    default:
      return null;
  }
}

export function installClipReviewHotkeys(): () => void {
  const onKeyDown = (event: KeyboardEvent) => {
    const direction = clipReviewHotkeyDirection(event);
    if (!direction) return;
    event.preventDefault();
    navigateClipReview(direction);
  };
  window.addEventListener("keydown", onKeyDown);
  return () => window.removeEventListener("keydown", onKeyDown);
}

export function runPlaybackHotkeyAction(action: PlaybackHotkeyAction): void {
  if (action === "speed-up") speedUpVideo();
  else if (action === "slow-down") slowDownVideo();
  else seekVideoBy(10);
}

export function installPlaybackHotkeys(): () => void {
  const onKeyDown = (event: KeyboardEvent) => {
    const action = playbackHotkeyAction(event);
    if (!action) return;
    event.preventDefault();
    runPlaybackHotkeyAction(action);
  };
  window.addEventListener("keydown", onKeyDown);
  return () => window.removeEventListener("keydown", onKeyDown);
}

// Q, W and E are the playback keys: never a dashboard hotkey.
export function isReservedPlaybackKey(hotkey: string | null | undefined): boolean {
  if (typeof hotkey !== "string") return false;
  const compact = hotkey.replace(/\s+/g, "").toLowerCase();
  return compact === "q" || compact === "w" || compact === "e";
}
