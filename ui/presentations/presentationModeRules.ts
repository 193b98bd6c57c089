// The rules of presentation mode that need no page: which step is current, where playback
// stands in the whole presentation, where it goes after a clip ends, and where a scrub points.
import {
  readActiveSession,
  readProjectSession,
  type ProjectSession,
} from "../live-tagging/registerFeedStore";
import type { PlaylistClip } from "./playlistTypes";
import type { PlaybackTimelineItem } from "./presentationTimeline";
import type { Presentation } from "./presentationTypes";

export const presentationModeDocumentTitle = "Presentation Mode";
export const titleCardTickMs = 100;

export interface CurrentStep {
  step: PlaybackTimelineItem | null;
  index: number;
}

// The step id first; a clip id (as the state record keeps it) matches a clip step; else the
// first step.
export function currentStepOf(timeline: readonly PlaybackTimelineItem[], currentStepId: string | null): CurrentStep {
  if (currentStepId !== null) {
    const byId = timeline.findIndex((step) => step.id === currentStepId);
    if (byId >= 0) return { step: timeline[byId], index: byId };
    const byClip = timeline.findIndex((step) => step.type === "clip" && step.clipId === currentStepId);
    if (byClip >= 0) return { step: timeline[byClip], index: byClip };
  }
  return timeline.length > 0 ? { step: timeline[0], index: 0 } : { step: null, index: -1 };
}

// After a rebuild the current step stays while anything still matches it, else the first step.
export function keptStepId(timeline: readonly PlaybackTimelineItem[], currentStepId: string | null): string | null {
  const matches = timeline.some((step) => step.id === currentStepId || (step.type === "clip" && step.clipId === currentStepId));
  return matches ? currentStepId : (timeline[0]?.id ?? null);
}

export interface SessionReaders {
  readProjectSession(projectId: string): ProjectSession | null;
  readActiveSession(): ProjectSession | null;
}

const storedSessions: SessionReaders = { readProjectSession, readActiveSession };

// The project's own tagging video first: a clip keeps the path it was added with, which may since
// have been moved and located again.
export function resolvePresentationVideoPath(
  clip: PlaylistClip | null | undefined,
  presentation: Presentation | null | undefined,
  sessions: SessionReaders = storedSessions,
): string | null {
  const projectId = clip?.projectId || presentation?.projectId || null;
  const projectPath = projectId ? sessions.readProjectSession(projectId)?.videoPath : null;
  if (projectPath) return projectPath;
  if (clip?.videoPath) return clip.videoPath;
  return sessions.readActiveSession()?.videoPath || null;
}

function stepSeconds(step: PlaybackTimelineItem): number {
  return Math.max(0, step.durationSeconds);
}

export function stepElapsedSeconds(step: PlaybackTimelineItem | null, playerTime: number, titleCardElapsed: number): number {
  if (!step) return 0;
  if (step.type === "title_card") return Math.min(titleCardElapsed, Math.max(0, step.titleCard.durationMs / 1000));
  return Math.min(stepSeconds(step), Math.max(0, playerTime - step.clip.clipStartSeconds));
}

export function progressPercent(shownSeconds: number, totalSeconds: number): number {
  return totalSeconds > 0 ? (shownSeconds / totalSeconds) * 100 : 0;
}

export function stepSharePercent(step: PlaybackTimelineItem, totalSeconds: number): number {
  return totalSeconds > 0 ? (stepSeconds(step) / totalSeconds) * 100 : 0;
}

// After a clip's review ends: on from the current step when its clip is the one that ended (the
// same clip may stand in two lists), else from the first step of that clip. None at the last step.
export function indexAfterClipEnd(
  timeline: readonly PlaybackTimelineItem[],
  currentIndex: number,
  endedRegisterId: string,
): number | null {
  const current = timeline[currentIndex];
  const ended =
    current?.type === "clip" && current.clip.registerId === endedRegisterId
      ? currentIndex
      : timeline.findIndex((step) => step.type === "clip" && step.clip.registerId === endedRegisterId);
  if (ended < 0 || ended >= timeline.length - 1) return null;
  return ended + 1;
}

export interface StandbyClip {
  clip: PlaylistClip;
  // The clip comes after the card: the player waits at its start, so it plays at once.
  follows: boolean;
}

// The clip whose video the player keeps loaded while a title card covers it: the next clip after
// the card, else (after the last clip) the one before it.
export function standbyClipOf(timeline: readonly PlaybackTimelineItem[], cardIndex: number): StandbyClip | null {
  for (let index = cardIndex + 1; index < timeline.length; index += 1) {
    const step = timeline[index];
    if (step.type === "clip") return { clip: step.clip, follows: true };
  }
  for (let index = Math.min(cardIndex, timeline.length) - 1; index >= 0; index -= 1) {
    const step = timeline[index];
    if (step.type === "clip") return { clip: step.clip, follows: false };
  }
  return null;
}

export function previousStepIndex(currentIndex: number): number {
  return Math.max(0, currentIndex - 1);
}

export function nextStepIndex(timeline: readonly PlaybackTimelineItem[], currentIndex: number): number {
  if (currentIndex < 0) return 0;
  return Math.min(timeline.length - 1, currentIndex + 1);
}

export interface BarBox {
  left: number;
  width: number;
}

// The timeline position under the pointer; a bar without a box points at the start.
export function scrubPositionSeconds(pointerX: number, bar: BarBox | null, totalSeconds: number): number {
  if (!bar || !(bar.width > 0)) return 0;
  const share = Math.min(1, Math.max(0, (pointerX - bar.left) / bar.width));
  return share * totalSeconds;
}

// A jump into a clip starts at the given source time, kept inside the clip.
export function clampIntoClip(clip: PlaylistClip, sourceSeconds: number): number {
  const end = Math.max(clip.clipStartSeconds, clip.clipEndSeconds);
  return Math.min(end, Math.max(clip.clipStartSeconds, sourceSeconds));
}

export function notesText(step: PlaybackTimelineItem | null, noNotes: string): string {
  if (step?.type === "title_card") return step.titleCard.name;
  const notes = step?.type === "clip" ? step.clip.notes.trim() : "";
  return notes === "" ? noNotes : notes;
}

export interface FullscreenWindow {
  isFullscreen(): Promise<boolean>;
  setFullscreen(value: boolean): Promise<void>;
  setSimpleFullscreen(value: boolean): Promise<void>;
}

export interface FullscreenDocument {
  fullscreenElement: Element | null;
  documentElement: { requestFullscreen(): Promise<void> };
  exitFullscreen(): Promise<void>;
}

// The window manager holds the state, so every press asks it again: a second press leaves
// fullscreen even when the first went through another path. Failures are ignored.
export async function toggleFullscreen(window: FullscreenWindow | null, page: FullscreenDocument | null): Promise<void> {
  if (window) {
    for (const set of [(value: boolean) => window.setFullscreen(value), (value: boolean) => window.setSimpleFullscreen(value)]) {
      try {
        await set(!(await window.isFullscreen()));
        return;
      } catch {
        // Next way.
      }
    }
  }
  if (!page) return;
  try {
    if (page.fullscreenElement) await page.exitFullscreen();
    else await page.documentElement.requestFullscreen();
  } catch {
    // Nothing more to try.
  }
}
