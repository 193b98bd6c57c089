import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { activeSessionKey, projectFeedKey } from "../live-tagging/registerFeedStore";
import { postOnChannel } from "../shell/windows/crossWindowChannel";
import { refuseStorageWrites } from "../shell/windows/testing/refusingStorage";
import { playlistProjectKey, playlistSharedKey, readPlaylist, type PlaylistClip } from "./playlistStore";
import { normalizePresentation } from "./presentationRecords";
import {
  activePresentationKey,
  addClipsToPresentationList,
  addPresentationList,
  createPresentation,
  defaultPresentationStorageLocation,
  deletePresentation,
  deletePresentationList,
  deleteTitleCard,
  findPresentation,
  getActivePresentation,
  insertTitleCard,
  moveClipsBetweenPresentationLists,
  presentationsChannelName,
  presentationsProjectKey,
  presentationsSharedKey,
  readAllPresentations,
  removeClipFromPresentationList,
  reorderPresentationListItems,
  reorderPresentationStructure,
  setActivePresentationList,
  subscribePresentations,
  updatePresentationClip,
  type Presentation,
  type PresentationTitleCard,
  type TitleCardTextLayer,
} from "./presentationsStore";
import { subscribeRefusedWrites } from "./storeWriteRefusals";

function clip(clipId: string, fields: Partial<PlaylistClip> = {}): PlaylistClip {
  return {
    clipId,
    registerId: `r-${clipId}`,
    projectId: "p1",
    workflowId: null,
    videoPath: "/v/game.mp4",
    timestampSeconds: 15,
    clipStartSeconds: 10,
    clipEndSeconds: 20,
    durationSeconds: 10,
    categoryName: "Drive",
    categoryColor: null,
    descriptorNames: [],
    isVisible: true,
    orderIndex: 1,
    addedAt: "2026-01-01T00:00:00.000Z",
    clipName: clipId,
    clipColor: "blue",
    notes: "",
    ...fields,
  };
}

function activate(projectId: string, videoPath: string | null = null): void {
  localStorage.setItem(activeSessionKey, JSON.stringify({ projectId, workflowId: null, videoPath }));
}

function read(value: Record<string, unknown>): Presentation {
  return normalizePresentation({ presentationId: "x", name: "X", ...value }, () => "loc") as Presentation;
}

function cards(presentation: Presentation): PresentationTitleCard[] {
  return presentation.lists.flatMap((list) =>
    list.items.filter((item): item is PresentationTitleCard => item.type === "title_card"),
  );
}

// The structure as "name:number" in presentation order, lists and cards together.
function structure(presentation: Presentation): string[] {
  const entries = [
    ...presentation.lists.map((list) => [list.name, list.orderIndex] as const),
    ...cards(presentation).map((card) => [card.name, card.structureOrderIndex] as const),
  ];
  return entries.sort((a, b) => a[1] - b[1]).map(([name, number]) => `${name}:${number}`);
}

function listen() {
  const received: Record<string, unknown>[] = [];
  const channel = new BroadcastChannel(presentationsChannelName);
  channel.onmessage = (event) => received.push(event.data as Record<string, unknown>);
  let markers = 0;
  const settle = async () => {
    const marker = ++markers;
    postOnChannel(presentationsChannelName, { type: "test:marker", marker });
    await vi.waitFor(() => expect(received.some((message) => message.marker === marker)).toBe(true));
    return received.splice(0, received.length).filter((message) => message.type !== "test:marker");
  };
  return { settle, close: () => channel.close() };
}

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe("normalising a stored presentation", () => {
  it.each([
    ["one shared category", [clip("a"), clip("b", { categoryName: " Drive " })], "Drive"],
    ["two categories", [clip("a"), clip("b", { categoryName: "Post" })], "Selected Clips"],
    ["no clips", [], "Selected Clips"],
  ])("without lists makes one list of every clip, named after %s", (_name, clips, listName) => {
    const presentation = read({ clips });
    expect(presentation.lists).toHaveLength(1);
    expect(presentation.lists[0]).toMatchObject({ name: listName, orderIndex: 1, clipIds: clips.map((entry) => entry.clipId) });
    expect(presentation.activeListId).toBe(presentation.lists[0].listId);
    expect(read({ clips }).lists[0].listId).not.toBe(presentation.lists[0].listId);
  });

  it("makes the pool one clip per id: the later data in the earlier place", () => {
    const presentation = read({ clips: [clip("a"), clip("b"), clip("a", { clipName: "later", clipColor: "pink" })] });
    expect(presentation.clips.map((entry) => [entry.clipId, entry.clipName, entry.clipColor, entry.orderIndex])).toEqual([
      ["a", "later", "blue", 1],
      ["b", "b", "blue", 2],
    ]);
  });

  it("drops items outside the pool, appends clipIds without an item and orders by orderIndex", () => {
    const presentation = read({
      clips: [clip("a"), clip("b"), clip("c")],
      lists: [
        {
          listId: "L",
          name: "List",
          items: [
            { type: "clip", clipId: "b", orderIndex: 2 },
            { type: "clip", clipId: "ghost", orderIndex: 1 },
            { type: "clip", clipId: "a", orderIndex: 1 },
            { type: "clip", clipId: "a", orderIndex: 3 },
            { type: "other" },
          ],
          clipIds: ["c", "ghost", "a"],
        },
      ],
    });
    const [list] = presentation.lists;
    expect(list.clipIds).toEqual(["a", "b", "c"]);
    expect(list.items.map((item) => [item.id, item.orderIndex])).toEqual([
      ["L:clip:a", 1],
      ["L:clip:b", 2],
      ["L:clip:c", 3],
    ]);
  });

  it.each([
    ["lists all lacking an id or a name", [{ name: "A" }, { listId: "B", name: "" }], "gone", 0, null],
    ["an active list that names no list", [{ listId: "A", name: "A" }, { listId: "B", name: "B" }], "gone", 2, "A"],
    ["an active list that names one", [{ listId: "A", name: "A" }, { listId: "B", name: "B" }], "B", 2, "B"],
  ])("reads %s", (_name, lists, activeListId, count, expected) => {
    const presentation = read({ lists, activeListId });
    expect(presentation.lists).toHaveLength(count);
    expect(presentation.activeListId).toBe(expected);
  });

  it("gives a card that ties with a list the place after it", () => {
    const presentation = read({
      lists: [
        { listId: "A", name: "A", orderIndex: 1, items: [{ type: "title_card", id: "T", name: "T", structureOrderIndex: 2 }] },
        { listId: "B", name: "B", orderIndex: 2 },
      ],
    });
    expect(structure(presentation)).toEqual(["A:1", "T:2", "B:3"]);
  });

  it("clamps cards and layers", () => {
    const presentation = read({
      lists: [
        {
          listId: "A",
          name: "A",
          items: [
            {
              type: "title_card",
              name: " ",
              durationMs: 200,
              backgroundColor: "red",
              layers: [
                { type: "text", fontSize: 4, opacity: 3, zIndex: 5, width: 2, color: "#ABCDEF", align: "justify" },
                { type: "image", zIndex: 1 },
                { type: "image", src: "data:image/png;base64,AA", zIndex: 2, opacity: -1 },
                { type: "video", zIndex: 0 },
              ],
            },
          ],
        },
      ],
    });
    const [card] = cards(presentation);
    expect(card).toMatchObject({ name: "Title Card", durationMs: 1000, backgroundColor: "#111111", placement: "structure" });
    expect(card.id).not.toBe("");
    expect(card.layers.map((layer) => layer.type)).toEqual(["image", "text"]);
    expect(card.layers[0].opacity).toBe(0);
    expect(card.layers[1] as TitleCardTextLayer).toMatchObject({ fontSize: 8, opacity: 1, width: 20, color: "#ABCDEF", align: "center", text: "Title Card", x: 40, height: 80 });
    expect(read({ lists: [{ listId: "A", name: "A", items: [{ type: "title_card", durationMs: "x" }] }] }).lists[0].items[0]).toMatchObject({ durationMs: 5000 });
  });
});

describe("the storage location", () => {
  it.each([
    ["C:\\Games\\final.mp4", "C:\\Games/Presentations"],
    ["/home/coach/games/final.mp4", "/home/coach/games/Presentations"],
    ["final.mp4", "Project presentations"],
    [null, "Project presentations"],
  ])("of the video %s is %s", (videoPath, location) => {
    activate("p1", videoPath);
    expect(defaultPresentationStorageLocation()).toBe(location);
  });
});

function startPresentation(clips: PlaylistClip[] = [clip("a"), clip("b"), clip("c")]): Presentation {
  activate("p1");
  return createPresentation({ name: " Film ", clips });
}

describe("operations", () => {
  it("creates a presentation first in its project's snapshot, active, mirrored into the playlist", () => {
    const presentation = startPresentation();
    expect(presentation.name).toBe("Film");
    expect(readAllPresentations().presentations.map((entry) => entry.presentationId)).toEqual([presentation.presentationId]);
    expect(JSON.parse(localStorage.getItem(activePresentationKey) as string)).toEqual({ presentationId: presentation.presentationId, projectId: "p1" });
    expect(readPlaylist().clips.map((entry) => entry.clipId)).toEqual(["a", "b", "c"]);
    expect(() => createPresentation({ name: "  " })).toThrow("Enter a presentation name.");
  });

  it("inserts a card at the front and first, or after the list's cards and last", () => {
    const presentation = startPresentation();
    const listId = presentation.lists[0].listId;
    insertTitleCard(listId, { insertAt: "start", placement: "structure" });
    const after = insertTitleCard(listId, { insertAt: "end", placement: "structure" }) as Presentation;
    expect(after.lists[0].items.map((item) => item.type)).toEqual(["title_card", "title_card", "clip", "clip", "clip"]);
    const [first, second] = after.lists[0].items as PresentationTitleCard[];
    expect([first.structureOrderIndex, after.lists[0].orderIndex, second.structureOrderIndex]).toEqual([1, 2, 3]);
  });

  it("a new card stands before the item that held its position", () => {
    const presentation = startPresentation();
    const listId = presentation.lists[0].listId;
    const after = insertTitleCard(listId, { afterClipId: "a", placement: "inline" }) as Presentation;
    expect(after.lists[0].items.map((item) => (item.type === "clip" ? item.clipId : "T"))).toEqual(["a", "T", "b", "c"]);
  });

  // Fault: the new list was numbered after the lists only, so with cards in the structure it
  // landed between them, ahead of the first list.
  it("adds a new list after every entry of the structure", () => {
    const presentation = startPresentation();
    const listId = presentation.lists[0].listId;
    insertTitleCard(listId, { insertAt: "start", placement: "structure" });
    insertTitleCard(listId, { insertAt: "start", placement: "structure" });
    const after = addPresentationList() as Presentation;
    expect(structure(after)).toEqual(["Title Card:1", "Title Card:2", "Drive:3", "New List:4"]);
    expect(after.activeListId).toBe(after.lists[1].listId);
  });

  it("names a new list in the language of the moment and keeps the name", () => {
    startPresentation();
    localStorage.setItem("korvi.language", "ru");
    const after = addPresentationList() as Presentation;
    localStorage.setItem("korvi.language", "en");
    expect(getActivePresentation()?.lists.find((list) => list.listId === after.activeListId)?.name).toBe("Новый список");
  });

  it("deleting the only list moves its items into a new active list", () => {
    const presentation = startPresentation();
    const listId = presentation.lists[0].listId;
    insertTitleCard(listId, { insertAt: "start" });
    const after = deletePresentationList(listId) as Presentation;
    expect(after.lists).toHaveLength(1);
    expect(after.lists[0]).toMatchObject({ name: "New List", clipIds: ["a", "b", "c"] });
    expect(after.lists[0].items.filter((item) => item.type === "title_card")).toHaveLength(1);
    expect(after.activeListId).toBe(after.lists[0].listId);
  });

  it("reorders the structure and a list's items", () => {
    const presentation = startPresentation();
    const first = presentation.lists[0].listId;
    const withList = addPresentationList("Second") as Presentation;
    const second = withList.activeListId as string;
    const reordered = reorderPresentationStructure([second]) as Presentation;
    expect(structure(reordered)).toEqual(["Second:1", "Drive:2"]);
    const items = reorderPresentationListItems(first, ["c", `${first}:clip:a`]) as Presentation;
    expect(items.lists.find((list) => list.listId === first)?.clipIds).toEqual(["c", "a", "b"]);
    expect(items.activeListId).toBe(first);
    expect(readPlaylist().clips.map((entry) => entry.clipId)).toEqual(["c", "a", "b"]);
  });

  it("moves clips, appending only those the target lacks", () => {
    const presentation = startPresentation();
    const first = presentation.lists[0].listId;
    const second = (addPresentationList("Second", [clip("b")]) as Presentation).activeListId as string;
    const after = moveClipsBetweenPresentationLists(first, second, ["c", "b"]) as Presentation;
    expect(after.lists.map((list) => list.clipIds)).toEqual([["a"], ["b", "c"]]);
  });

  it.each([
    ["none of the clips in the source", (first: string, second: string) => moveClipsBetweenPresentationLists(first, second, ["zzz"])],
    ["the same list twice", (first: string) => moveClipsBetweenPresentationLists(first, first, ["a"])],
    ["no list to activate", () => setActivePresentationList("zzz")],
    ["no list to delete", () => deletePresentationList("zzz")],
    ["no card to delete", () => deleteTitleCard("zzz")],
    ["a clip outside the pool", () => updatePresentationClip("zzz", { isVisible: false })],
    ["a clip outside the list", (first: string) => removeClipFromPresentationList(first, "zzz")],
    ["no presentation to add to", () => addClipsToPresentationList("zzz", "L", [clip("q")])],
  ])("returns null and writes nothing for %s", async (_name, operation) => {
    const presentation = startPresentation();
    const first = presentation.lists[0].listId;
    const second = (addPresentationList("Second") as Presentation).activeListId as string;
    const before = { ...localStorage };
    expect(Object.keys(before).length).toBeGreaterThan(3);
    const listener = listen();
    expect(operation(first, second)).toBeNull();
    expect({ ...localStorage }).toEqual(before);
    expect(await listener.settle()).toEqual([]);
    listener.close();
  });

  it("deleting the active presentation empties the playlist and forgets the reference", () => {
    const presentation = startPresentation();
    expect(deletePresentation("zzz")).toBe(false);
    expect(deletePresentation(presentation.presentationId)).toBe(true);
    expect(localStorage.getItem(activePresentationKey)).toBeNull();
    expect(readPlaylist().clips).toEqual([]);
    expect(readAllPresentations().presentations).toEqual([]);
  });

  it("copies notes to the register in the presentation's project", () => {
    startPresentation();
    localStorage.setItem(projectFeedKey("p1"), JSON.stringify({ items: [{ id: "r-a", notes: "" }] }));
    updatePresentationClip("a", { notes: "help late" });
    expect(JSON.parse(localStorage.getItem(projectFeedKey("p1")) as string).items[0].notes).toBe("help late");
  });
});

describe("mended faults", () => {
  // Fault: a trim in the clip editor left the presentation with the old duration in the table,
  // the list and total durations and its playback slot.
  it("a trimmed clip takes its new duration", () => {
    startPresentation([clip("a")]);
    const after = updatePresentationClip("a", { clipStartSeconds: 12, clipEndSeconds: 16 }) as Presentation;
    expect(after.clips[0]).toMatchObject({ clipStartSeconds: 12, clipEndSeconds: 16, durationSeconds: 4 });
    expect(readPlaylist().clips[0].durationSeconds).toBe(4);
  });

  // Fault: with list B active, deleting a card or removing a clip stored in list A loaded A's
  // clips into the playlist, and the clip editor on a B clip showed "Clip not found".
  it("a commit mirrors the active list, whichever list it changed", () => {
    const presentation = startPresentation();
    const first = presentation.lists[0].listId;
    const withCard = insertTitleCard(first, { insertAt: "start" }) as Presentation;
    const cardId = cards(withCard)[0].id;
    addPresentationList("B", [clip("q")]);
    deleteTitleCard(cardId);
    expect(readPlaylist().clips.map((entry) => entry.clipId)).toEqual(["q"]);
    removeClipFromPresentationList(first, "a");
    expect(readPlaylist().clips.map((entry) => entry.clipId)).toEqual(["q"]);
  });

  it("a pool clip that the active list lacks is saved without touching the playlist", () => {
    startPresentation();
    addPresentationList("B", [clip("q")]);
    const playlistBefore = localStorage.getItem(playlistProjectKey("p1"));
    const after = updatePresentationClip("a", { clipName: "Renamed" }) as Presentation;
    expect(after.clips.find((entry) => entry.clipId === "a")?.clipName).toBe("Renamed");
    expect(localStorage.getItem(playlistProjectKey("p1"))).toBe(playlistBefore);
  });

  // Fault: a presentation made without a game was saved into the game picked later, while the
  // playlist window kept reading the shared copy and saved it back over the matrix's change.
  it("a presentation without a project keeps one stored copy in the shared key", () => {
    const presentation = createPresentation({ name: "Library", clips: [clip("a", { projectId: null })] });
    expect(presentation.projectId).toBeNull();
    activate("game");
    expect(findPresentation(presentation.presentationId)?.presentationId).toBe(presentation.presentationId);
    const added = addClipsToPresentationList(presentation.presentationId, presentation.lists[0].listId, [clip("m", { projectId: "game" })]);
    expect(added?.lists[0].clipIds).toEqual(["a", "m"]);
    addPresentationList("From the window");
    expect(localStorage.getItem(presentationsProjectKey("game"))).toBeNull();
    const shared = JSON.parse(localStorage.getItem(presentationsSharedKey) as string).presentations;
    expect(shared).toHaveLength(1);
    expect(shared[0].lists.map((list: { clipIds: string[] }) => list.clipIds)).toEqual([["a", "m"], []]);
    // Mirrored into the playlist of the game that is open.
    expect(readPlaylist("game").clips.map((entry) => entry.clipId)).toEqual([]);
    setActivePresentationList(presentation.lists[0].listId);
    expect(readPlaylist("game").clips.map((entry) => entry.clipId)).toEqual(["a", "m"]);
  });

  // Fault: another window re-reading on the message could still see the record before the write;
  // the storage event follows and a read then is fresh.
  it("subscribers also hear the storage event of a presentations record", () => {
    const callback = vi.fn();
    const unsubscribe = subscribePresentations(callback);
    window.dispatchEvent(new StorageEvent("storage", { key: "korvi.presentation.windowLayout.v1", newValue: "{}" }));
    window.dispatchEvent(new StorageEvent("storage", { key: presentationsProjectKey("p1"), newValue: "{bad" }));
    window.dispatchEvent(new StorageEvent("storage", { key: activePresentationKey, newValue: null }));
    expect(callback).toHaveBeenCalledTimes(2);
    unsubscribe();
    window.dispatchEvent(new StorageEvent("storage", { key: presentationsSharedKey, newValue: null }));
    expect(callback).toHaveBeenCalledTimes(2);
  });

  // Fault: a change refused by the full quota was still announced and shown everywhere, and was
  // gone after a restart.
  it("a refused write posts nothing and answers the presentation as stored", async () => {
    const presentation = startPresentation();
    const refusals = vi.fn();
    const unsubscribe = subscribeRefusedWrites(refusals);
    const listener = listen();
    const playlistBefore = localStorage.getItem(playlistProjectKey("p1"));
    const refusing = refuseStorageWrites((key) => key.startsWith("korvi.presentations."));
    const answer = reorderPresentationListItems(presentation.lists[0].listId, ["c", "b", "a"]);
    refusing.restore();
    expect(answer?.lists[0].clipIds).toEqual(["a", "b", "c"]);
    expect(await listener.settle()).toEqual([]);
    expect(localStorage.getItem(playlistProjectKey("p1"))).toBe(playlistBefore);
    expect(localStorage.getItem(playlistSharedKey)).not.toBeNull();
    expect(refusals).toHaveBeenCalledTimes(1);
    unsubscribe();
    listener.close();
  });
});
