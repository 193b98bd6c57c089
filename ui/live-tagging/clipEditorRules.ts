// The clip editor's rules as pure functions: the stretch of video its local timeline spans, the
// range every edit writes, and what a trim drag or scrub makes of a pointer position.
import type { Presentation } from "../presentations/presentationTypes";
import type { PlaylistClip, PlaylistClipPatch } from "../presentations/playlistTypes";

export const minimumClipSeconds = 1;
export const playheadSnapSeconds = 0.25;

export interface ClipContextWindow {
  contextStart: number;
  contextEnd: number;
  durationLimit: number;
}

export type TrimDragMode = "start" | "end" | "move";
export type SnappedEdge = "start" | "end" | null;

export interface TrimDragState {
  mode: TrimDragMode;
  initialClientX: number;
  initialStart: number;
  initialEnd: number;
  contextStart: number;
  contextEnd: number;
  durationLimit: number;
  trackLeft: number;
  trackWidth: number;
  snapPlayheadSeconds: number | null;
}

export interface TrimUpdate {
  clipStartSeconds: number;
  clipEndSeconds: number;
  previewSeekSeconds: number;
  snappedEdge: SnappedEdge;
}

export interface DescriptorChoice {
  id: string;
  name: string;
}

export interface DescriptorChoices {
  list: DescriptorChoice[];
  presentation: DescriptorChoice[];
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

function finite(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

type ClipTimes = Pick<PlaylistClip, "clipStartSeconds" | "clipEndSeconds" | "timestampSeconds">;

// Without a known duration (the video not loaded yet) the clip may reach 30 s past its end or
// its tag, whichever is later.
export function clipDurationLimit(clip: ClipTimes, playerDuration: number): number {
  if (finite(playerDuration) && playerDuration > 0) return playerDuration;
  return Math.max(clip.clipEndSeconds + 30, clip.timestampSeconds + 30, minimumClipSeconds);
}

export function clipContextWindow(clip: ClipTimes, playerDuration: number): ClipContextWindow {
  const durationLimit = clipDurationLimit(clip, playerDuration);
  const start = clip.clipStartSeconds;
  const end = clip.clipEndSeconds;
  const length = Math.max(minimumClipSeconds, end - start);
  const pad = Math.max(12, 1.5 * length);
  const contextStart = Math.max(0, start - pad);
  const contextEnd = Math.min(durationLimit, Math.max(end + pad, contextStart + minimumClipSeconds));
  return { contextStart, contextEnd, durationLimit };
}

export interface ClampedClipPatch extends PlaylistClipPatch {
  clipStartSeconds: number;
  clipEndSeconds: number;
}

// Every edit writes a range, a rename as much as a trim, so a stored range that drifted out of
// bounds is mended by the next edit of any kind.
export function clampClipRange(
  clip: Pick<PlaylistClip, "clipStartSeconds" | "clipEndSeconds">,
  patch: PlaylistClipPatch,
  durationLimit: number,
): ClampedClipPatch {
  const start = finite(patch.clipStartSeconds)
    ? clamp(patch.clipStartSeconds, 0, Math.max(0, durationLimit - minimumClipSeconds))
    : clip.clipStartSeconds;
  const wantedEnd = finite(patch.clipEndSeconds) ? patch.clipEndSeconds : clip.clipEndSeconds;
  // The lower bound first: a limit shorter than a second still leaves a one-second clip.
  const end = Math.min(Math.max(wantedEnd, start + minimumClipSeconds), durationLimit);
  return { ...patch, clipStartSeconds: start, clipEndSeconds: end };
}

export function timelinePercent(seconds: number, context: Pick<ClipContextWindow, "contextStart" | "contextEnd">): number {
  const span = Math.max(minimumClipSeconds, context.contextEnd - context.contextStart);
  return clamp(((seconds - context.contextStart) / span) * 100, 0, 100);
}

export interface SnapResult {
  value: number;
  snapped: boolean;
}

export function snapToPlayhead(value: number, playhead: number | null, low: number, high: number): SnapResult {
  if (playhead === null || !finite(playhead)) return { value, snapped: false };
  if (playhead < low || playhead > high) return { value, snapped: false };
  if (Math.abs(value - playhead) > playheadSnapSeconds) return { value, snapped: false };
  return { value: playhead, snapped: true };
}

// Start and end drags follow the pointer's position on the frozen track; a move drag follows the
// pointer's movement, so grabbing the box anywhere does not make it jump.
export function trimDragUpdate(state: TrimDragState, clientX: number): TrimUpdate {
  const span = Math.max(minimumClipSeconds, state.contextEnd - state.contextStart);
  const width = Math.max(1, state.trackWidth);
  const pointer = clamp(state.contextStart + ((clientX - state.trackLeft) / width) * span, 0, state.durationLimit);
  const movement = ((clientX - state.initialClientX) / width) * span;
  const playhead = state.snapPlayheadSeconds;
  if (state.mode === "start") {
    const high = state.initialEnd - minimumClipSeconds;
    const snap = snapToPlayhead(pointer, playhead, 0, high);
    const start = clamp(snap.value, 0, high);
    return { clipStartSeconds: start, clipEndSeconds: state.initialEnd, previewSeekSeconds: start, snappedEdge: snap.snapped ? "start" : null };
  }
  if (state.mode === "end") {
    const low = state.initialStart + minimumClipSeconds;
    const snap = snapToPlayhead(pointer, playhead, low, state.durationLimit);
    const end = clamp(snap.value, low, state.durationLimit);
    return { clipStartSeconds: state.initialStart, clipEndSeconds: end, previewSeekSeconds: end, snappedEdge: snap.snapped ? "end" : null };
  }
  const length = state.initialEnd - state.initialStart;
  const top = Math.max(0, state.durationLimit - length);
  let start = clamp(state.initialStart + movement, 0, top);
  let snappedEdge: SnappedEdge = null;
  if (snapToPlayhead(start, playhead, 0, top).snapped && playhead !== null) {
    start = playhead;
    snappedEdge = "start";
  } else if (snapToPlayhead(start + length, playhead, length, state.durationLimit).snapped && playhead !== null) {
    start = clamp(playhead - length, 0, top);
    snappedEdge = "end";
  }
  return { clipStartSeconds: start, clipEndSeconds: start + length, previewSeekSeconds: start, snappedEdge };
}

export interface ScrubTrack {
  contextStart: number;
  contextEnd: number;
  durationLimit: number;
  trackLeft: number;
  trackWidth: number;
}

export function scrubTime(track: ScrubTrack, clientX: number): number {
  const span = Math.max(minimumClipSeconds, track.contextEnd - track.contextStart);
  const time = track.contextStart + ((clientX - track.trackLeft) / Math.max(1, track.trackWidth)) * span;
  return clamp(time, track.contextStart, Math.min(track.durationLimit, track.contextEnd));
}

// The clip box is never thinner than 1.5 % of the track, so a short clip can still be grabbed.
export function clipBoxGeometry(
  clip: Pick<PlaylistClip, "clipStartSeconds" | "clipEndSeconds">,
  context: Pick<ClipContextWindow, "contextStart" | "contextEnd">,
): { left: number; width: number } {
  const left = timelinePercent(clip.clipStartSeconds, context);
  const right = timelinePercent(clip.clipEndSeconds, context);
  return { left, width: Math.min(100 - left, Math.max(1.5, right - left)) };
}

// ---- Preview seeks

// Every open player follows a drag's preview seeks, the video window's too, and a seek stalls a
// playing video for a moment: a seek per pointer move made the video window stutter and the
// editor drop frames. Preview seeks therefore go out at most once per interval; the latest one
// waits for the next slot, so the player always ends where the pointer last was.
export const previewSeekIntervalMs = 120;

export interface SeekThrottle {
  request(seconds: number): void;
  // Sends this seek at once in place of any waiting one (the press, the release's way back).
  immediate(seconds: number): void;
  // Sends a waiting seek now (a scrub ends where it ended).
  flush(): void;
  // Drops a waiting seek (a drag's release sends the player back instead).
  cancel(): void;
}

export interface ThrottleClock {
  now(): number;
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const realClock: ThrottleClock = {
  now: () => performance.now(),
  setTimeout: (callback, ms) => setTimeout(callback, ms),
  clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export function createSeekThrottle(send: (seconds: number) => void, intervalMs = previewSeekIntervalMs, clock: ThrottleClock = realClock): SeekThrottle {
  let lastSentAt = Number.NEGATIVE_INFINITY;
  let waiting: number | null = null;
  let timer: unknown = null;
  const stopTimer = () => {
    if (timer !== null) clock.clearTimeout(timer);
    timer = null;
  };
  const sendNow = (seconds: number) => {
    stopTimer();
    waiting = null;
    lastSentAt = clock.now();
    send(seconds);
  };
  return {
    request(seconds) {
      const wait = lastSentAt + intervalMs - clock.now();
      if (wait <= 0) {
        sendNow(seconds);
        return;
      }
      waiting = seconds;
      if (timer === null) {
        timer = clock.setTimeout(() => {
          timer = null;
          if (waiting !== null) sendNow(waiting);
        }, wait);
      }
    },
    immediate: sendNow,
    flush() {
      if (waiting !== null) sendNow(waiting);
    },
    cancel() {
      stopTimer();
      waiting = null;
    },
  };
}

// ---- Descriptors

// Names as the clip keeps them: trimmed, no blanks, a repeat dropped by exact text (Press and
// press are two names).
export function cleanDescriptorNames(names: readonly string[]): string[] {
  const seen = new Set<string>();
  const result: string[] = [];
  for (const raw of names) {
    const name = typeof raw === "string" ? raw.trim() : "";
    if (name === "" || seen.has(name)) continue;
    seen.add(name);
    result.push(name);
  }
  return result;
}

// A check box toggles its name by exact text: checking Press on a clip holding press adds Press.
export function toggledDescriptorNames(names: readonly string[], name: string): string[] {
  return names.includes(name) ? names.filter((entry) => entry !== name) : [...names, name];
}

export function descriptorChoices(buttons: readonly { id: string; name: string }[], locale?: string): DescriptorChoice[] {
  const byName = new Map<string, DescriptorChoice>();
  for (const button of buttons) {
    const name = typeof button.name === "string" ? button.name.trim() : "";
    if (name === "") continue;
    const key = name.toLowerCase();
    if (!byName.has(key)) byName.set(key, { id: button.id, name });
  }
  return [...byName.values()].sort((a, b) => a.name.localeCompare(b.name, locale));
}

export interface TemplateButtons {
  templateId: string;
  buttons: readonly { id: string; name: string; type: string }[];
}

export function descriptorChoicesOf(templates: readonly TemplateButtons[], workflowId: string | null, locale?: string): DescriptorChoices {
  const descriptorsOf = (template: TemplateButtons) => template.buttons.filter((button) => button.type === "descriptor");
  const own = workflowId ? templates.find((template) => template.templateId === workflowId) : undefined;
  return {
    list: descriptorChoices(templates.flatMap(descriptorsOf), locale),
    presentation: own ? descriptorChoices(descriptorsOf(own), locale) : [],
  };
}

// ---- Display

export function clipVideoFileName(videoPath: string | null | undefined): string {
  if (!videoPath) return "Clip video";
  return videoPath.slice(Math.max(videoPath.lastIndexOf("/"), videoPath.lastIndexOf("\\")) + 1);
}

export function clipHeaderTitle(clip: Pick<PlaylistClip, "clipName" | "categoryName" | "orderIndex">, clipWord: string): string {
  if (clip.clipName) return clip.clipName;
  return `${clip.categoryName || clipWord} #${clip.orderIndex}`;
}

// ---- Export

export interface ClipExportContext {
  presentation: Presentation;
  listId: string | null;
}

// The presentation and list an export job records. Without an active presentation a one-off one
// stands in; it is never stored.
export function clipEditorExportContext(clip: PlaylistClip, active: Presentation | null, now: string = new Date().toISOString()): ClipExportContext {
  if (active) {
    const holding = active.lists.find((list) => list.clipIds.includes(clip.clipId));
    return { presentation: active, listId: holding ? holding.listId : active.activeListId };
  }
  return {
    presentation: {
      presentationId: `clip-editor-export-${clip.clipId}`,
      name: "Clip Editor Export",
      projectId: clip.projectId,
      storageLocation: "",
      clips: [clip],
      lists: [],
      activeListId: null,
      createdAt: now,
      updatedAt: now,
    },
    listId: null,
  };
}
