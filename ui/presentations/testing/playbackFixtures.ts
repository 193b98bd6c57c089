// Small presentations for the playback tests: clips by id and duration, lists of clips and cards.
import type { PlaylistClip } from "../playlistTypes";
import type { Presentation, PresentationItem, PresentationList, PresentationTitleCard } from "../presentationTypes";

export function fixtureClip(clipId: string, durationSeconds: number, extra: Partial<PlaylistClip> = {}): PlaylistClip {
  const start = extra.clipStartSeconds ?? 10;
  return {
    clipId,
    registerId: clipId.replace(/^playlist-/, ""),
    projectId: "p1",
    workflowId: null,
    videoPath: "/videos/game.mp4",
    timestampSeconds: start,
    clipStartSeconds: start,
    clipEndSeconds: start + durationSeconds,
    durationSeconds,
    categoryName: clipId,
    categoryColor: null,
    descriptorNames: [],
    isVisible: true,
    orderIndex: 1,
    addedAt: "2026-01-01T00:00:00.000Z",
    clipName: clipId,
    clipColor: "blue",
    notes: "",
    ...extra,
  };
}

export function fixtureCard(id: string, listId: string, structureOrderIndex: number, durationMs = 3000, extra: Partial<PresentationTitleCard> = {}): PresentationTitleCard {
  return {
    type: "title_card",
    id,
    listId,
    orderIndex: 1,
    placement: "structure",
    structureOrderIndex,
    name: id,
    durationMs,
    backgroundColor: "#111111",
    backgroundImage: null,
    layers: [],
    ...extra,
  };
}

// Entries are clip ids or cards, in item order.
export function fixtureList(listId: string, orderIndex: number, entries: Array<string | PresentationTitleCard>): PresentationList {
  const items: PresentationItem[] = entries.map((entry, index) =>
    typeof entry === "string"
      ? { type: "clip", id: `${listId}:clip:${entry}`, listId, clipId: entry, orderIndex: index + 1 }
      : { ...entry, listId, orderIndex: index + 1 },
  );
  const clipIds = items.flatMap((item) => (item.type === "clip" ? [item.clipId] : []));
  return { listId, presentationId: "P", name: listId, orderIndex, clipIds, items };
}

export function fixturePresentation(lists: PresentationList[], clips: PlaylistClip[]): Presentation {
  return {
    presentationId: "P",
    name: "Scouting",
    projectId: "p1",
    storageLocation: "",
    clips,
    lists,
    activeListId: lists[0]?.listId ?? null,
    createdAt: "2026-01-01T00:00:00.000Z",
    updatedAt: "2026-01-01T00:00:00.000Z",
  };
}
