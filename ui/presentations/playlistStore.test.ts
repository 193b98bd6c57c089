import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { activeSessionKey, projectFeedKey, type RegisterItem } from "../live-tagging/registerFeedStore";
import { postOnChannel } from "../shell/windows/crossWindowChannel";
import { refuseStorageWrites } from "../shell/windows/testing/refusingStorage";
import {
  addRegisterToPlaylist,
  addRegistersToPlaylist,
  normalizePlaylistClip,
  playlistChannelName,
  playlistProjectKey,
  playlistSharedKey,
  purgePlaylistOfProject,
  readPlaylist,
  removeRegisterFromPlaylist,
  reorderPlaylistClips,
  subscribePlaylist,
  updatePlaylistClip,
  type PlaylistClip,
  type PlaylistSnapshot,
} from "./playlistStore";
import { subscribeRefusedWrites } from "./storeWriteRefusals";

function register(id: string, fields: Partial<RegisterItem> = {}): RegisterItem {
  return {
    id,
    sequence: 1,
    categoryId: "c1",
    categoryName: "Drive",
    categoryColor: "#16a34a",
    descriptorIds: [],
    descriptorNames: [],
    notes: "",
    timestampSeconds: 30,
    preClickTime: 5,
    postClickTime: 5,
    createdAt: "2026-01-01T00:00:00.000Z",
    updatedAt: "2026-01-01T00:00:00.000Z",
    projectId: "p1",
    workflowId: null,
    videoPath: "/v/game.mp4",
    source: "runtime",
    isRecording: false,
    ...fields,
  };
}

function clip(clipId: string, fields: Record<string, unknown> = {}): Record<string, unknown> {
  return { clipId, registerId: `r-${clipId}`, clipStartSeconds: 10, clipEndSeconds: 20, clipName: clipId, ...fields };
}

function activate(projectId: string): void {
  localStorage.setItem(activeSessionKey, JSON.stringify({ projectId, workflowId: null }));
}

function storePlaylist(key: string, clips: unknown[]): void {
  localStorage.setItem(key, JSON.stringify({ clips, updatedAt: "2026-01-01T00:00:00.000Z" }));
}

function storedText(key: string): string | null {
  return localStorage.getItem(key);
}

// Every message on the playlist channel; a marker posted last shows that nothing else came first.
function listen() {
  const received: Record<string, unknown>[] = [];
  const channel = new BroadcastChannel(playlistChannelName);
  channel.onmessage = (event) => received.push(event.data as Record<string, unknown>);
  let markers = 0;
  const settle = async () => {
    const marker = ++markers;
    postOnChannel(playlistChannelName, { type: "test:marker", marker });
    await vi.waitFor(() => expect(received.some((message) => message.marker === marker)).toBe(true));
    return received.splice(0, received.length).filter((message) => message.type !== "test:marker");
  };
  return { settle, close: () => channel.close() };
}

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe("normalising a stored clip", () => {
  it.each([
    ["no clipId", { registerId: "r" }, null],
    ["empty registerId", { clipId: "c", registerId: "" }, null],
    ["end below start", clip("c", { clipStartSeconds: 12, clipEndSeconds: 8 }), { clipStartSeconds: 12, clipEndSeconds: 12, durationSeconds: 0 }],
    ["negative start", clip("c", { clipStartSeconds: -3, clipEndSeconds: 4 }), { clipStartSeconds: 0, durationSeconds: 4 }],
    ["range missing: the timestamp", { clipId: "c", registerId: "r", timestampSeconds: 7 }, { clipStartSeconds: 7, clipEndSeconds: 7 }],
    ["stored duration ignored", clip("c", { durationSeconds: 99 }), { durationSeconds: 10 }],
    ["blank name with category", clip("c", { clipName: "  ", categoryName: "Drive", orderIndex: 3 }), { clipName: "Drive #3" }],
    ["blank name without category", clip("c", { clipName: "", orderIndex: 3 }), { clipName: "Clip #3" }],
    ["unknown colour", clip("c", { clipColor: "orange" }), { clipColor: "blue" }],
    ["odd fields", clip("c", { isVisible: "no", descriptorNames: "x", notes: 5, projectId: 3 }), { isVisible: true, descriptorNames: [], notes: "", projectId: null }],
  ])("%s", (_name, stored, expected) => {
    const result = normalizePlaylistClip(stored);
    if (expected === null) expect(result).toBeNull();
    else expect(result).toMatchObject(expected);
  });

  it("drops keys it does not know", () => {
    expect(Object.keys(normalizePlaylistClip(clip("c", { extra: 1 })) as PlaylistClip)).toHaveLength(18);
  });
});

describe("reading", () => {
  it("sorts by orderIndex, keeps the stored order of ties, renumbers and drops broken clips", () => {
    activate("p1");
    storePlaylist(playlistProjectKey("p1"), [
      clip("five", { orderIndex: 5 }),
      clip("two", { orderIndex: 2 }),
      { clipId: "broken" },
      clip("nine", { orderIndex: 9 }),
      clip("two-b", { orderIndex: 2 }),
    ]);
    const { clips } = readPlaylist();
    expect(clips.map((entry) => [entry.clipId, entry.orderIndex])).toEqual([
      ["two", 1],
      ["two-b", 2],
      ["five", 3],
      ["nine", 4],
    ]);
  });

  it("reads empty for an active project without a key, even when the shared key holds clips", () => {
    storePlaylist(playlistSharedKey, [clip("a")]);
    activate("p1");
    expect(readPlaylist().clips).toEqual([]);
    expect(readPlaylist(null).clips).toHaveLength(1);
  });

  it.each([["{not json"], ['{"clips":5}']])("reads %s as empty", (text) => {
    localStorage.setItem(playlistSharedKey, text);
    expect(readPlaylist(null).clips).toEqual([]);
  });
});

describe("operations", () => {
  it("adding one register twice keeps one clip and answers the existing one", async () => {
    activate("p1");
    const first = addRegisterToPlaylist(register("r1"));
    const listener = listen();
    const second = addRegisterToPlaylist(register("r1", { notes: "changed" }));
    expect(second).toEqual(first);
    expect(readPlaylist().clips).toHaveLength(1);
    expect(await listener.settle()).toEqual([]);
    listener.close();
  });

  it("adds registers together each in its own place, skipping repeats and recordings", () => {
    activate("p1");
    addRegisterToPlaylist(register("r0"));
    addRegisterToPlaylist(register("r1"));
    addRegisterToPlaylist(register("r2"));
    const clips = addRegistersToPlaylist([
      register("r3"),
      register("r3"),
      register("rec", { isRecording: true }),
      register("r4"),
    ]);
    expect(clips.map((entry) => entry.clipName)).toEqual(["Drive #1", "Drive #2", "Drive #3", "Drive #4", "Drive #5"]);
    expect(JSON.parse(storedText(playlistProjectKey("p1")) as string).clips).toHaveLength(5);
    expect(JSON.parse(storedText(playlistSharedKey) as string).clips).toHaveLength(5);
  });

  it("an empty list of registers answers the active clips and writes nothing", () => {
    activate("p1");
    storePlaylist(playlistProjectKey("p1"), [clip("a")]);
    const before = storedText(playlistProjectKey("p1"));
    expect(addRegistersToPlaylist([]).map((entry) => entry.clipId)).toEqual(["a"]);
    expect(storedText(playlistProjectKey("p1"))).toBe(before);
  });

  it.each([
    ["an unknown id", ["b", "zzz"]],
    ["an empty list", []],
  ])("a reorder with %s changes and posts nothing", async (_name, ids) => {
    activate("p1");
    storePlaylist(playlistProjectKey("p1"), [clip("a"), clip("b")]);
    const before = storedText(playlistProjectKey("p1"));
    const listener = listen();
    expect(reorderPlaylistClips(ids).map((entry) => entry.clipId)).toEqual(["a", "b"]);
    expect(storedText(playlistProjectKey("p1"))).toBe(before);
    expect(await listener.settle()).toEqual([]);
    listener.close();
  });

  it("a reorder puts the named clips first and counts a repeated id once", () => {
    activate("p1");
    storePlaylist(playlistProjectKey("p1"), [clip("a"), clip("b"), clip("c")]);
    const clips = reorderPlaylistClips(["c", "c", "a"]);
    expect(clips.map((entry) => [entry.clipId, entry.orderIndex])).toEqual([
      ["c", 1],
      ["a", 2],
      ["b", 3],
    ]);
  });

  it("an update keeps the range valid and copies notes to the register of a found clip", () => {
    activate("p1");
    addRegisterToPlaylist(register("r1"));
    localStorage.setItem(
      projectFeedKey("p1"),
      JSON.stringify({ items: [register("r1")], activeItemId: null, descriptorOptions: [], categoryOptions: [] }),
    );
    const [updated] = updatePlaylistClip("playlist-r1", { clipStartSeconds: 40, clipEndSeconds: 30, notes: "late help" });
    expect(updated).toMatchObject({ clipStartSeconds: 40, clipEndSeconds: 40, durationSeconds: 0, notes: "late help" });
    expect(JSON.parse(storedText(projectFeedKey("p1")) as string).items[0].notes).toBe("late help");
  });

  it("an update of an unknown clip rewrites the same clips and touches no register", () => {
    activate("p1");
    addRegisterToPlaylist(register("r1"));
    const feedBefore = storedText(projectFeedKey("p1"));
    expect(updatePlaylistClip("nope", { notes: "x" }).map((entry) => entry.notes)).toEqual([""]);
    expect(storedText(projectFeedKey("p1"))).toBe(feedBefore);
  });

  it("purging a project removes its key and its clips from the shared copy only", () => {
    storePlaylist(playlistProjectKey("gone"), [clip("a", { projectId: "gone" })]);
    storePlaylist(playlistProjectKey("kept"), [clip("b", { projectId: "kept" })]);
    storePlaylist(playlistSharedKey, [clip("a", { projectId: "gone" }), clip("b", { projectId: "kept" })]);
    const keptBefore = storedText(playlistProjectKey("kept"));
    purgePlaylistOfProject(" gone ");
    expect(storedText(playlistProjectKey("gone"))).toBeNull();
    expect(storedText(playlistProjectKey("kept"))).toBe(keptBefore);
    expect(readPlaylist(null).clips.map((entry) => entry.clipId)).toEqual(["b"]);
  });
});

describe("messages", () => {
  it("carry the project of the playlist; the shared copy alone carries null", async () => {
    activate("p1");
    const listener = listen();
    addRegisterToPlaylist(register("r1"));
    purgePlaylistOfProject("p9");
    const messages = await listener.settle();
    expect(messages.map((message) => message.projectId)).toEqual(["p1", null]);
    listener.close();
  });

  // Fault: a window of game A took the shared copy that a purge broadcast, which held the last
  // playlist written for any project (game C), and showed C's clips.
  it("reach a subscriber only for its project, the active one at delivery by default", async () => {
    storePlaylist(playlistSharedKey, [clip("c-clip", { projectId: "C" })]);
    activate("A");
    const received: PlaylistSnapshot[] = [];
    const shared: PlaylistSnapshot[] = [];
    const unsubscribe = subscribePlaylist((snapshot) => received.push(snapshot));
    const unsubscribeShared = subscribePlaylist((snapshot) => shared.push(snapshot), null);
    purgePlaylistOfProject("B");
    addRegisterToPlaylist(register("a1", { projectId: "A" }));
    addRegisterToPlaylist(register("c1", { projectId: "C" }));
    const listener = listen();
    await listener.settle();
    expect(received.map((snapshot) => snapshot.clips.map((entry) => entry.clipId))).toEqual([["playlist-a1"]]);
    expect(shared.map((snapshot) => snapshot.clips.map((entry) => entry.clipId))).toEqual([["c-clip"]]);
    unsubscribe();
    unsubscribeShared();
    listener.close();
  });
});

// Fault: a write refused by the full quota was still broadcast, so every window showed a change
// that was gone after a restart.
describe("a refused write", () => {
  it("posts nothing, answers what is stored and reports the refusal", async () => {
    activate("p1");
    storePlaylist(playlistProjectKey("p1"), [clip("a"), clip("b")]);
    const refusals = vi.fn();
    const unsubscribe = subscribeRefusedWrites(refusals);
    const refusing = refuseStorageWrites((key) => key.startsWith("korvi.playlist."));
    const listener = listen();
    expect(reorderPlaylistClips(["b", "a"]).map((entry) => entry.clipId)).toEqual(["a", "b"]);
    expect(removeRegisterFromPlaylist("r-a").map((entry) => entry.clipId)).toEqual(["a", "b"]);
    expect(await listener.settle()).toEqual([]);
    expect(refusals).toHaveBeenCalledTimes(2);
    refusing.restore();
    unsubscribe();
    listener.close();
  });

  it("of the notes leaves the register's notes alone", () => {
    activate("p1");
    addRegisterToPlaylist(register("r1"));
    localStorage.setItem(projectFeedKey("p1"), JSON.stringify({ items: [register("r1")] }));
    const refusing = refuseStorageWrites((key) => key.startsWith("korvi.playlist."));
    updatePlaylistClip("playlist-r1", { notes: "lost" });
    refusing.restore();
    expect(JSON.parse(storedText(projectFeedKey("p1")) as string).items[0].notes).toBe("");
  });
});
