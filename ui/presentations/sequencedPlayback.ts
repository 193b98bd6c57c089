// The playlist window plays its presentation through the video window: clips as bounded clip
// reviews, title cards as overlays, one step after the other by timer. One cursor and one timer;
// every call that leaves this module is injected, so the walk can be driven on fake timers.
import type { RegisterItem } from "../live-tagging/registerFeedStore";
import type { PlaylistClip } from "./playlistTypes";
import {
  buildPlaybackTimeline,
  orderedListItems,
  playlistClipToRegister,
  timelineItemKey,
  type PlaybackTimelineItem,
} from "./presentationTimeline";
import type { Presentation, PresentationTitleCard } from "./presentationTypes";

export interface SequenceVideo {
  path: string;
  filename: string;
}

export interface SequenceTimers {
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export interface SequencedPlaybackDeps {
  // The page's latest presentation: the walk goes on in it, and clips and cards are taken from it.
  latestPresentation(): Presentation | null;
  reviewClip(register: RegisterItem): Promise<void> | void;
  openVideoWindow(video: SequenceVideo): Promise<void> | void;
  publishTitleCard(card: PresentationTitleCard): void;
  clearTitleCard(): void;
  timers?: SequenceTimers;
}

// The step playing. Its id is kept so that an edit meanwhile does not shift what plays next.
export interface SequenceCursor {
  currentIndex: number;
  stepId: string;
}

export interface SequencedPlayback {
  start(listId: string, itemKey?: string | null, presentation?: Presentation | null): void;
  playItem(index: number, presentation: Presentation | null): void;
  cancel(): void;
  cursor(): SequenceCursor | null;
}

export const minimumStepMs = 250;

// A clip of no length still holds its slot half a second.
export function clipSlotSeconds(durationSeconds: number): number {
  return Math.max(0.5, durationSeconds === 0 ? 0.5 : durationSeconds);
}

// A card of no length holds the default five seconds.
export function titleCardSlotSeconds(durationSeconds: number): number {
  return Math.max(0.25, durationSeconds === 0 ? 5 : durationSeconds);
}

export function slotMs(seconds: number): number {
  return Math.max(minimumStepMs, seconds * 1000);
}

// A start by key prefers the step in the given list: the same clip may stand in two lists.
export function sequenceStartIndex(timeline: readonly PlaybackTimelineItem[], listId: string, itemKey: string | null): number {
  if (itemKey === null) return timeline.findIndex((item) => item.listId === listId);
  const inList = timeline.findIndex((item) => timelineItemKey(item) === itemKey && item.listId === listId);
  return inList >= 0 ? inList : timeline.findIndex((item) => timelineItemKey(item) === itemKey);
}

// The step after the one that was playing, in a timeline rebuilt since: after its id when it is
// still there (the occurrence nearest its old place), else the step that now holds its old index.
export function nextSequenceIndex(timeline: readonly PlaybackTimelineItem[], cursor: SequenceCursor): number {
  let found = -1;
  timeline.forEach((item, index) => {
    if (item.id !== cursor.stepId) return;
    if (found < 0 || Math.abs(index - cursor.currentIndex) < Math.abs(found - cursor.currentIndex)) found = index;
  });
  return found >= 0 ? found + 1 : cursor.currentIndex;
}

export function lastPathComponent(path: string): string {
  const name = path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
  return name || "Video";
}

// The video a card is shown over: a clip of the card's own list first, else any clip with a video.
export function titleCardVideo(presentation: Presentation, listId: string): SequenceVideo | null {
  const list = presentation.lists.find((entry) => entry.listId === listId);
  const listClipIds = new Set(
    orderedListItems(list).flatMap((item) => (item.type === "clip" ? [item.clipId] : [])),
  );
  const hasVideo = (clip: PlaylistClip) => typeof clip.videoPath === "string" && clip.videoPath !== "";
  const chosen =
    presentation.clips.find((clip) => listClipIds.has(clip.clipId) && hasVideo(clip)) ?? presentation.clips.find(hasVideo);
  if (!chosen?.videoPath) return null;
  return { path: chosen.videoPath, filename: lastPathComponent(chosen.videoPath) };
}

function storedCard(presentation: Presentation | null, cardId: string): PresentationTitleCard | null {
  for (const list of presentation?.lists ?? []) {
    const card = list.items.find((item): item is PresentationTitleCard => item.type === "title_card" && item.id === cardId);
    if (card) return card;
  }
  return null;
}

const globalTimers: SequenceTimers = {
  setTimeout: (callback, ms) => globalThis.setTimeout(callback, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof globalThis.setTimeout>),
};

export function createSequencedPlayback(deps: SequencedPlaybackDeps): SequencedPlayback {
  const timers = deps.timers ?? globalTimers;
  let cursor: SequenceCursor | null = null;
  let timer: unknown = null;
  let hasTimer = false;
  // Counts the steps started: a card whose video window settles after a later step began is not
  // put back over that step.
  let generation = 0;

  const cancelTimer = () => {
    if (hasTimer) timers.clearTimeout(timer);
    hasTimer = false;
    timer = null;
  };

  const arm = (seconds: number) => {
    cancelTimer();
    hasTimer = true;
    timer = timers.setTimeout(() => {
      hasTimer = false;
      timer = null;
      const latest = deps.latestPresentation();
      if (!cursor || !latest) return;
      playItem(nextSequenceIndex(buildPlaybackTimeline(latest), cursor), latest);
    }, slotMs(seconds));
  };

  const stop = () => {
    cancelTimer();
    cursor = null;
  };

  function playItem(index: number, presentation: Presentation | null) {
    const timeline = buildPlaybackTimeline(presentation);
    cancelTimer();
    const step = timeline[index];
    if (!presentation || !step) {
      cursor = null;
      return;
    }
    cursor = { currentIndex: index, stepId: step.id };
    generation += 1;
    if (step.type === "clip") {
      const clip = deps.latestPresentation()?.clips.find((entry) => entry.clipId === step.clipId) ?? step.clip;
      deps.clearTitleCard();
      void Promise.resolve()
        .then(() => deps.reviewClip(playlistClipToRegister(clip)))
        .catch(() => undefined);
      arm(clipSlotSeconds(step.durationSeconds));
      return;
    }
    const started = generation;
    const publish = () => {
      if (started !== generation) return;
      deps.publishTitleCard(storedCard(deps.latestPresentation(), step.id) ?? step.titleCard);
    };
    const video = titleCardVideo(presentation, step.listId);
    if (video) {
      void Promise.resolve()
        .then(() => deps.openVideoWindow(video))
        .catch(() => undefined)
        .then(publish);
    } else {
      publish();
    }
    arm(titleCardSlotSeconds(step.durationSeconds));
  }

  return {
    start(listId, itemKey = null, presentation = deps.latestPresentation()) {
      if (!presentation) return;
      const timeline = buildPlaybackTimeline(presentation);
      const index = sequenceStartIndex(timeline, listId, itemKey);
      if (index < 0) {
        stop();
        return;
      }
      playItem(index, presentation);
    },
    playItem,
    cancel: stop,
    cursor: () => (cursor ? { ...cursor } : null),
  };
}

// The sequence of this window's playlist page, for end-to-end tests to watch.
let pageSequence: SequencedPlayback | null = null;

export function showPageSequence(sequence: SequencedPlayback | null, leaving: SequencedPlayback | null = null): void {
  if (sequence === null && leaving !== null && pageSequence !== leaving) return;
  pageSequence = sequence;
}

export function pageSequenceCursor(): SequenceCursor | null {
  return pageSequence?.cursor() ?? null;
}

// Starts this window's sequence as a click would (tests drive it without the pointer).
export function startPageSequence(listId: string, itemKey: string | null = null): boolean {
  if (!pageSequence) return false;
  pageSequence.start(listId, itemKey);
  return true;
}
