import { describe, expect, it } from "vitest";
import { registerClipRange } from "../live-tagging/registerFeedStore";
import type { PlaylistClip } from "./playlistTypes";
import { listClipDurationSeconds, orderedListItems, playlistClipToRegister, presentationStructure } from "./presentationTimeline";
import type { PresentationList, PresentationTitleCard } from "./presentationTypes";

function card(id: string, listId: string, orderIndex: number, structureOrderIndex: number): PresentationTitleCard {
  return {
    type: "title_card",
    id,
    listId,
    orderIndex,
    placement: "structure",
    structureOrderIndex,
    name: id,
    durationMs: 5000,
    backgroundColor: "#111111",
    backgroundImage: null,
    layers: [],
  };
}

function list(listId: string, orderIndex: number, items: PresentationList["items"], clipIds: string[] = []): PresentationList {
  return { listId, presentationId: "p", name: listId, orderIndex, clipIds, items };
}

const clip = (clipId: string, durationSeconds: number, isVisible = true) =>
  ({ clipId, durationSeconds, isVisible }) as PlaylistClip;

describe("list items and the structure", () => {
  it("a list without items stands for its clip ids", () => {
    expect(orderedListItems(list("L", 1, [], ["a", "b"]))).toEqual([
      { type: "clip", id: "L:clip:a", listId: "L", clipId: "a", orderIndex: 1 },
      { type: "clip", id: "L:clip:b", listId: "L", clipId: "b", orderIndex: 2 },
    ]);
    expect(orderedListItems(null)).toEqual([]);
  });

  it("orders lists and cards by their shared numbers, lists first on a tie", () => {
    const lists = [
      list("A", 2, [card("inA", "A", 1, 3)]),
      list("B", 3, [card("firstOfAll", "B", 2, 1), { type: "clip", id: "B:clip:x", listId: "B", clipId: "x", orderIndex: 1 }]),
    ];
    expect(presentationStructure(lists).map((entry) => entry.id)).toEqual(["firstOfAll", "A", "B", "inA"]);
  });

  it("sums clip durations, hidden clips included, missing clips and cards as 0", () => {
    const items: PresentationList["items"] = [
      { type: "clip", id: "1", listId: "L", clipId: "a", orderIndex: 1 },
      card("T", "L", 2, 1),
      { type: "clip", id: "2", listId: "L", clipId: "hidden", orderIndex: 3 },
      { type: "clip", id: "3", listId: "L", clipId: "missing", orderIndex: 4 },
    ];
    const map = new Map([
      ["a", clip("a", 4.5)],
      ["hidden", clip("hidden", 3, false)],
    ]);
    expect(listClipDurationSeconds(list("L", 1, items), map)).toBe(7.5);
  });
});

describe("a clip as a register", () => {
  it("gives back the clip's own range when the clip holds its timestamp", () => {
    const playlistClip = {
      clipId: "playlist-r1",
      registerId: "r1",
      projectId: "p",
      workflowId: null,
      videoPath: "/v.mp4",
      timestampSeconds: 30,
      clipStartSeconds: 27,
      clipEndSeconds: 36,
      durationSeconds: 9,
      categoryName: "Drive",
      categoryColor: null,
      descriptorNames: ["Left"],
      isVisible: true,
      orderIndex: 4,
      addedAt: "2026-01-01T00:00:00.000Z",
      clipName: "Drive #4",
      clipColor: "blue",
      notes: "n",
    } satisfies PlaylistClip;
    const register = playlistClipToRegister(playlistClip);
    expect(register).toMatchObject({ id: "r1", sequence: 4, preClickTime: 3, postClickTime: 6, source: "runtime", createdAt: playlistClip.addedAt });
    expect(registerClipRange(register)).toMatchObject({ clipStartSeconds: 27, clipEndSeconds: 36 });
  });
});
