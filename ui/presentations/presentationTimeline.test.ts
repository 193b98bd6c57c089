import { describe, expect, it } from "vitest";
import { registerClipRange } from "../live-tagging/registerFeedStore";
import type { PlaylistClip } from "./playlistTypes";
import {
  buildPlaybackTimeline,
  listClipDurationSeconds,
  locateTimelinePosition,
  orderedListItems,
  playlistClipToRegister,
  presentationStructure,
  timelineDurationSeconds,
  timelineOffsetSeconds,
} from "./presentationTimeline";
import { fixtureCard, fixtureClip, fixtureList, fixturePresentation } from "./testing/playbackFixtures";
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

describe("the playback timeline", () => {
  const clips = [fixtureClip("a", 4), fixtureClip("b", 6), fixtureClip("hidden", 5, { isVisible: false }), fixtureClip("c", 2)];

  it.each([
    {
      name: "a card stored in B but placed first plays before every list, never inside B",
      lists: [fixtureList("A", 1, ["a"]), fixtureList("B", 2, [fixtureCard("T", "B", 0), "b"])],
      steps: ["T", "A:clip:a", "B:clip:b"],
    },
    {
      name: "a tie puts the list before the card",
      lists: [fixtureList("A", 1, ["a", fixtureCard("T", "A", 1)]), fixtureList("B", 2, ["b"])],
      steps: ["A:clip:a", "T", "B:clip:b"],
    },
    {
      name: "hidden clips and clips without a record do not play",
      lists: [fixtureList("A", 1, ["a", "hidden", "gone", "c"])],
      steps: ["A:clip:a", "A:clip:c"],
    },
    {
      name: "a list without items plays its clip ids",
      lists: [{ ...fixtureList("A", 1, []), clipIds: ["c", "a"] }],
      steps: ["A:clip:c", "A:clip:a"],
    },
    {
      name: "only hidden clips leave the cards alone",
      lists: [fixtureList("A", 1, ["hidden", fixtureCard("T", "A", 5)])],
      steps: ["T"],
    },
  ])("$name", ({ lists, steps }) => {
    expect(buildPlaybackTimeline(fixturePresentation(lists, clips)).map((step) => step.id)).toEqual(steps);
  });

  it("gives the steps their durations and records; no presentation gives no steps", () => {
    const timeline = buildPlaybackTimeline(
      fixturePresentation([fixtureList("A", 1, ["a", fixtureCard("T", "A", 2, 2500)])], clips),
    );
    expect(timeline[0]).toMatchObject({ type: "clip", listId: "A", clipId: "a", durationSeconds: 4, clip: clips[0] });
    expect(timeline[1]).toMatchObject({ type: "title_card", listId: "A", durationSeconds: 2.5 });
    expect(buildPlaybackTimeline(null)).toEqual([]);
    // Hidden clips still count in the list's duration, though they never play.
    expect(listClipDurationSeconds(fixtureList("A", 1, ["a", "hidden"]), new Map(clips.map((clip) => [clip.clipId, clip])))).toBe(9);
  });

  // a 4 s, card 3 s, a zero-length clip, b 6 s: 13 s in all.
  const timeline = buildPlaybackTimeline(
    fixturePresentation(
      [fixtureList("A", 1, ["a", fixtureCard("T", "A", 2, 3000)]), fixtureList("B", 3, ["zero", "b"])],
      [fixtureClip("a", 4, { clipStartSeconds: 100 }), fixtureClip("zero", 0), fixtureClip("b", 6, { clipStartSeconds: 50 })],
    ),
  );

  it.each([
    [-1, 0],
    [0, 0],
    [1, 4],
    [2, 7],
    [3, 7],
    [4, 13],
    [99, 13],
  ])("offset of step %i is %i s", (index, offset) => {
    expect(timelineOffsetSeconds(timeline, index)).toBe(offset);
  });

  it.each([
    { seconds: -5, id: "A:clip:a", index: 0, source: 100 },
    { seconds: 0, id: "A:clip:a", index: 0, source: 100 },
    { seconds: 3.5, id: "A:clip:a", index: 0, source: 103.5 },
    { seconds: 4, id: "T", index: 1, source: null },
    { seconds: 6.9, id: "T", index: 1, source: null },
    // The zero-length clip is never chosen: its boundary belongs to the later step.
    { seconds: 7, id: "B:clip:b", index: 3, source: 50 },
    { seconds: 10, id: "B:clip:b", index: 3, source: 53 },
    { seconds: 13, id: "B:clip:b", index: 3, source: 56 },
    { seconds: 500, id: "B:clip:b", index: 3, source: 56 },
  ])("position $seconds s lies in $id at $source", ({ seconds, id, index, source }) => {
    expect(timelineDurationSeconds(timeline)).toBe(13);
    const position = locateTimelinePosition(timeline, seconds);
    expect(position?.item.id).toBe(id);
    expect(position?.itemIndex).toBe(index);
    expect(position?.sourceSeconds).toBe(source);
  });

  it("finds nothing in an empty timeline, and a zero-length last step all the same", () => {
    expect(locateTimelinePosition([], 3)).toBeNull();
    const onlyZero = buildPlaybackTimeline(fixturePresentation([fixtureList("A", 1, ["z"])], [fixtureClip("z", 0)]));
    expect(locateTimelinePosition(onlyZero, 2)?.item.id).toBe("A:clip:z");
  });
});
