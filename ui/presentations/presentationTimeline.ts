// The presentation as one structure of lists and title cards, and the helpers that playback and
// the playlist window build on.
import type { RegisterItem } from "../live-tagging/registerFeedStore";
import type { PlaylistClip } from "./playlistTypes";
import type { Presentation, PresentationItem, PresentationList, PresentationTitleCard } from "./presentationTypes";

export type PresentationStructureEntry =
  | { type: "list"; id: string; list: PresentationList; orderIndex: number }
  | { type: "title_card"; id: string; titleCard: PresentationTitleCard; orderIndex: number };

// One step of playback: a visible clip of a list, or a title card at its place in the structure.
export type PlaybackTimelineItem =
  | { type: "clip"; id: string; listId: string; clipId: string; durationSeconds: number; clip: PlaylistClip }
  | { type: "title_card"; id: string; listId: string; durationSeconds: number; titleCard: PresentationTitleCard };

export interface TimelinePosition {
  item: PlaybackTimelineItem;
  itemIndex: number;
  // The position in the clip's video; none on a title card.
  sourceSeconds: number | null;
}

// A list without items stands for its clipIds, one clip item each.
export function orderedListItems(list: PresentationList | null | undefined): PresentationItem[] {
  if (!list) return [];
  if (list.items.length > 0) return [...list.items].sort((a, b) => a.orderIndex - b.orderIndex);
  return list.clipIds.map((clipId, index) => ({
    type: "clip",
    id: `${list.listId}:clip:${clipId}`,
    listId: list.listId,
    clipId,
    orderIndex: index + 1,
  }));
}

// Lists first in the given order, then the cards of each list; the stable sort keeps that order
// among equal numbers.
export function presentationStructure(lists: readonly PresentationList[]): PresentationStructureEntry[] {
  const entries: PresentationStructureEntry[] = lists.map((list) => ({
    type: "list",
    id: list.listId,
    list,
    orderIndex: list.orderIndex,
  }));
  for (const list of lists) {
    for (const item of orderedListItems(list)) {
      if (item.type !== "title_card") continue;
      entries.push({ type: "title_card", id: item.id, titleCard: item, orderIndex: item.structureOrderIndex ?? 0 });
    }
  }
  return entries.sort((a, b) => a.orderIndex - b.orderIndex);
}

// Hidden clips count; title cards never do; a clip missing from the map counts 0.
export function listClipDurationSeconds(
  list: PresentationList | null | undefined,
  clipMap: ReadonlyMap<string, PlaylistClip>,
): number {
  return orderedListItems(list).reduce((total, item) => {
    if (item.type !== "clip") return total;
    return total + Math.max(0, clipMap.get(item.clipId)?.durationSeconds ?? 0);
  }, 0);
}

// The register form that the clip review takes; its derived review range is the clip's own range
// whenever the clip holds its timestamp.
export function playlistClipToRegister(clip: PlaylistClip): RegisterItem {
  return {
    id: clip.registerId,
    sequence: clip.orderIndex,
    categoryId: null,
    categoryName: clip.categoryName,
    categoryColor: clip.categoryColor,
    descriptorIds: [],
    descriptorNames: [...clip.descriptorNames],
    notes: clip.notes,
    timestampSeconds: clip.timestampSeconds,
    preClickTime: Math.max(0, clip.timestampSeconds - clip.clipStartSeconds),
    postClickTime: Math.max(0, clip.clipEndSeconds - clip.timestampSeconds),
    createdAt: clip.addedAt,
    updatedAt: clip.addedAt,
    projectId: clip.projectId,
    workflowId: clip.workflowId,
    videoPath: clip.videoPath,
    source: "runtime",
    isRecording: false,
  };
}

// A clip step is keyed by its clip, a card by its id; the same clip in two lists shares one key.
export function timelineItemKey(item: PlaybackTimelineItem): string {
  return item.type === "clip" ? item.clipId : item.id;
}

function stepSeconds(item: PlaybackTimelineItem): number {
  return Math.max(0, Number.isFinite(item.durationSeconds) ? item.durationSeconds : 0);
}

// A card inside a list's items plays only at its own place in the structure; hidden clips and
// clips without a record in the pool do not play.
export function buildPlaybackTimeline(presentation: Presentation | null | undefined): PlaybackTimelineItem[] {
  if (!presentation) return [];
  const clipMap = new Map(presentation.clips.map((clip) => [clip.clipId, clip]));
  const steps: PlaybackTimelineItem[] = [];
  for (const entry of presentationStructure(presentation.lists)) {
    if (entry.type === "title_card") {
      const card = entry.titleCard;
      steps.push({
        type: "title_card",
        id: card.id,
        listId: card.listId,
        durationSeconds: Math.max(0, card.durationMs / 1000),
        titleCard: card,
      });
      continue;
    }
    for (const item of orderedListItems(entry.list)) {
      if (item.type !== "clip") continue;
      const clip = clipMap.get(item.clipId);
      if (!clip || clip.isVisible !== true) continue;
      steps.push({
        type: "clip",
        id: item.id,
        listId: entry.list.listId,
        clipId: item.clipId,
        durationSeconds: Math.max(0, clip.durationSeconds),
        clip,
      });
    }
  }
  return steps;
}

export function timelineDurationSeconds(timeline: readonly PlaybackTimelineItem[]): number {
  return timeline.reduce((total, item) => total + stepSeconds(item), 0);
}

export function timelineOffsetSeconds(timeline: readonly PlaybackTimelineItem[], index: number): number {
  if (!(index > 0)) return 0;
  return timelineDurationSeconds(timeline.slice(0, index));
}

// A boundary belongs to the later step; zero-length steps are never chosen unless last, and
// positions at or past the total fall into the last step.
export function locateTimelinePosition(timeline: readonly PlaybackTimelineItem[], seconds: number): TimelinePosition | null {
  if (timeline.length === 0) return null;
  const total = timelineDurationSeconds(timeline);
  const wanted = Number.isFinite(seconds) ? seconds : 0;
  const s = Math.min(total, Math.max(0, wanted));
  let start = 0;
  for (let index = 0; index < timeline.length; index += 1) {
    const item = timeline[index];
    const d = stepSeconds(item);
    const end = start + d;
    if (s < end || index === timeline.length - 1) {
      const sourceSeconds = item.type === "clip" ? item.clip.clipStartSeconds + Math.min(d, Math.max(0, s - start)) : null;
      return { item, itemIndex: index, sourceSeconds };
    }
    start = end;
  }
  return null;
}
