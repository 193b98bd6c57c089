// The presentation as one structure of lists and title cards, and the helpers that playback and
// the playlist window build on.
import type { RegisterItem } from "../live-tagging/registerFeedStore";
import type { PlaylistClip } from "./playlistTypes";
import type { PresentationItem, PresentationList, PresentationTitleCard } from "./presentationTypes";

export type PresentationStructureEntry =
  | { type: "list"; id: string; list: PresentationList; orderIndex: number }
  | { type: "title_card"; id: string; titleCard: PresentationTitleCard; orderIndex: number };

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
