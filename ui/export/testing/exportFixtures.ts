import type { PlaylistClip } from "../../presentations/playlistTypes";
import type { Presentation, PresentationItem, PresentationList, PresentationTitleCard, TitleCardLayer } from "../../presentations/presentationTypes";

// Small presentations for the export tests, built the way the presentations store normalises them.

export function clip(clipId: string, overrides: Partial<PlaylistClip> = {}): PlaylistClip {
  return {
    clipId,
    registerId: `r-${clipId}`,
    projectId: "p1",
    workflowId: "w1",
    videoPath: `/videos/${clipId}.mp4`,
    timestampSeconds: 10,
    clipStartSeconds: 5,
    clipEndSeconds: 15,
    durationSeconds: 10,
    categoryName: "Drive",
    categoryColor: "#ff0000",
    descriptorNames: [],
    isVisible: true,
    orderIndex: 1,
    addedAt: "2026-01-01T00:00:00.000Z",
    clipName: `Clip ${clipId}`,
    clipColor: "blue",
    notes: "",
    ...overrides,
  };
}

export function titleCard(id: string, overrides: Partial<PresentationTitleCard> = {}): PresentationTitleCard {
  return {
    type: "title_card",
    id,
    listId: "",
    orderIndex: 1,
    placement: "structure",
    structureOrderIndex: 0,
    name: "Title Card",
    durationMs: 5000,
    backgroundColor: "#111111",
    backgroundImage: null,
    layers: [],
    ...overrides,
  };
}

export function imageLayer(src: string): TitleCardLayer {
  return { type: "image", id: "img", x: 0, y: 0, width: 640, height: 360, rotation: 0, opacity: 1, zIndex: 1, src };
}

// A list of clip ids and title cards, in item order.
export function list(listId: string, name: string, orderIndex: number, entries: Array<string | PresentationTitleCard>): PresentationList {
  const items: PresentationItem[] = entries.map((entry, index) =>
    typeof entry === "string"
      ? { type: "clip", id: `${listId}:clip:${entry}`, listId, clipId: entry, orderIndex: index + 1 }
      : { ...entry, listId, orderIndex: index + 1 },
  );
  return {
    listId,
    presentationId: "pres-1",
    name,
    orderIndex,
    clipIds: items.flatMap((item) => (item.type === "clip" ? [item.clipId] : [])),
    items,
  };
}

export function presentation(lists: PresentationList[], clips: PlaylistClip[], overrides: Partial<Presentation> = {}): Presentation {
  return {
    presentationId: "pres-1",
    name: "Scouting",
    projectId: "p1",
    storageLocation: "/videos/Presentations",
    clips,
    lists,
    activeListId: lists[0]?.listId ?? null,
    createdAt: "2026-01-01T00:00:00.000Z",
    updatedAt: "2026-01-01T00:00:00.000Z",
    ...overrides,
  };
}
