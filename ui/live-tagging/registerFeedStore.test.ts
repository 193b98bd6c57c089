import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { postOnChannel } from "../shell/windows/crossWindowChannel";
import { refuseStorageWrites } from "../shell/windows/testing/refusingStorage";
import {
  activeSessionKey,
  clearActiveSession,
  clearRegisterFeed,
  clipColorHex,
  defaultClipName,
  normalizeClipColor,
  normalizeClipRolls,
  pairDescriptors,
  projectFeedKey,
  projectSessionKey,
  purgeRegisterFeedOfProject,
  readActiveSession,
  readProjectSession,
  readRegisterFeed,
  registerClipRange,
  registerExportClip,
  registerFeedChannel,
  registerToPlaylistClip,
  registerToReviewItem,
  setRegisterNotes,
  sharedFeedKey,
  subscribeRegisterFeedDeleteItems,
  subscribeRegisterFeedSnapshot,
  subscribeRegisterFeedUpdateCategory,
  updateActiveSession,
  postRegisterFeedDeleteItems,
  postRegisterFeedUpdateCategory,
  writeProjectSession,
  writeRegisterFeed,
  type RegisterFeedSnapshot,
  type RegisterItem,
} from "./registerFeedStore";

function register(fields: Partial<RegisterItem> = {}): RegisterItem {
  return {
    id: "r1",
    sequence: 1,
    categoryId: "c1",
    categoryName: "Rebound",
    categoryColor: "#16a34a",
    descriptorIds: [],
    descriptorNames: [],
    notes: "",
    timestampSeconds: 30,
    preClickTime: 5,
    postClickTime: 5,
    createdAt: "2026-01-01T00:00:00.000Z",
    updatedAt: "2026-01-01T00:00:00.000Z",
    projectId: null,
    workflowId: null,
    videoPath: null,
    source: "runtime",
    isRecording: false,
    ...fields,
  };
}

function stored(key: string): unknown {
  const text = localStorage.getItem(key);
  return text === null ? null : JSON.parse(text);
}

// Every message on the feed channel, in order. "Nothing was posted" is shown by a marker posted
// afterwards arriving first: a real channel delivers in order.
function listen() {
  const received: Record<string, unknown>[] = [];
  const channel = new BroadcastChannel(registerFeedChannel);
  channel.onmessage = (event) => received.push(event.data as Record<string, unknown>);
  let markers = 0;
  // Answers the messages since the previous settle.
  const settle = async () => {
    const marker = ++markers;
    postOnChannel(registerFeedChannel, { type: "test:marker", marker });
    await vi.waitFor(() => expect(received.some((message) => message.marker === marker)).toBe(true));
    const taken = received.splice(0, received.length);
    return taken.filter((message) => message.type !== "test:marker");
  };
  return { settle, close: () => channel.close() };
}

let refusal: ReturnType<typeof refuseStorageWrites> | null = null;
beforeEach(() => localStorage.clear());
afterEach(() => {
  refusal?.restore();
  refusal = null;
});

describe("clip rolls, colours and names", () => {
  it.each<[string, unknown, unknown, { preRoll: number; postRoll: number }]>([
    ["the old default pair", 4, 4, { preRoll: 5, postRoll: 5 }],
    ["one 4 alone", 4, 6, { preRoll: 4, postRoll: 6 }],
    ["4 and 5", 4, 5, { preRoll: 4, postRoll: 5 }],
    ["a missing pre-roll", undefined, 7, { preRoll: 5, postRoll: 7 }],
    ["text and too long", "3", 200, { preRoll: 5, postRoll: 120 }],
    ["negative", -3, 4, { preRoll: 0, postRoll: 4 }],
    ["both missing", null, Number.NaN, { preRoll: 5, postRoll: 5 }],
  ])("normalizeClipRolls: %s", (_name, pre, post, expected) => {
    expect(normalizeClipRolls(pre, post)).toEqual(expected);
  });

  it("colours and names", () => {
    expect(normalizeClipColor("orange")).toBe("blue");
    expect(normalizeClipColor("purple")).toBe("purple");
    expect(clipColorHex(undefined)).toBe("#2563eb");
    expect(clipColorHex("yellow")).toBe("#facc15");
    expect(defaultClipName({ categoryName: null, orderIndex: 2 })).toBe("Clip #2");
    expect(defaultClipName({ categoryName: "Rebound", orderIndex: 3 })).toBe("Rebound #3");
  });

  // Lists that drifted apart (a deleted button gave no name) used to name ids by position.
  it.each<[string, string[], string[], string[]]>([
    ["lists of one length pair by position", ["a", "b"], ["Press", "Drive"], ["Press", "Drive"]],
    ["a lost name falls to the option of that id", ["press", "drive"], ["Drive"], ["Press (old)", "Drive"]],
    ["an id without option or name", ["gone"], [], ["Descriptor"]],
    ["a blank name at its position", ["drive"], [" "], ["Drive"]],
  ])("pairDescriptors: %s", (_name, ids, names, expected) => {
    const options = [
      { id: "press", name: "Press (old)", color: "#000" },
      { id: "drive", name: "Drive", color: "#000" },
    ];
    expect(pairDescriptors(ids, names, options).map((pair) => pair.name)).toEqual(expected);
    expect(pairDescriptors(ids, names, options).map((pair) => pair.id)).toEqual(ids);
  });
});

describe("clip ranges and conversions", () => {
  it.each<[string, Partial<RegisterItem>, [number, number] | null]>([
    ["near the start", { timestampSeconds: 3 }, [0, 8]],
    ["in the middle", { timestampSeconds: 30, preClickTime: 2, postClickTime: 10 }, [28, 40]],
    ["rolls beyond the limit", { timestampSeconds: 200, preClickTime: 300, postClickTime: 300 }, [80, 320]],
    ["a negative time", { timestampSeconds: -4, preClickTime: 0, postClickTime: 2 }, [0, 2]],
    ["both rolls 0", { preClickTime: 0, postClickTime: 0 }, null],
    ["recording", { isRecording: true }, null],
    ["no timestamp", { timestampSeconds: null }, null],
  ])("%s", (_name, fields, expected) => {
    const range = registerClipRange(register(fields));
    expect(range === null ? null : [range.clipStartSeconds, range.clipEndSeconds]).toEqual(expected);
    if (expected === null) {
      expect(registerToReviewItem(register(fields))).toBeNull();
      expect(registerToPlaylistClip(register(fields))).toBeNull();
    }
  });

  it("makes review items, playlist clips and export clips", () => {
    const item = register({ id: "r9", sequence: 4, timestampSeconds: 3, descriptorNames: ["Left"], notes: "n", videoPath: "/v/a.mp4" });
    expect(registerToReviewItem(item)).toEqual({
      id: "r9", sequence: 4, categoryName: "Rebound", categoryColor: "#16a34a", descriptorNames: ["Left"],
      timestampSeconds: 3, clipStartSeconds: 0, clipEndSeconds: 8,
    });
    const clip = registerToPlaylistClip(item, { orderIndex: 2, projectId: "p1", workflowId: "w1", addedAt: "t" });
    expect(clip).toMatchObject({
      clipId: "playlist-r9", registerId: "r9", projectId: "p1", workflowId: "w1", videoPath: "/v/a.mp4",
      durationSeconds: 8, clipName: "Rebound #2", clipColor: "blue", isVisible: true, orderIndex: 2, addedAt: "t", notes: "n",
    });
    expect(registerExportClip(item)).toMatchObject({ clipId: "register-export-r9", orderIndex: 4, clipName: "Rebound #4", addedAt: item.createdAt });
    expect(registerExportClip({ ...item, videoPath: null })).toBeNull();
  });
});

describe("sessions", () => {
  it("keeps a project's fields across writes, and never takes another project's", () => {
    writeProjectSession("p1", "w1", { videoPath: "/v/one.mp4", videoFilename: "one.mp4", lastVideoTimestampSeconds: 12 });
    writeProjectSession("p2", "w2");
    expect(readActiveSession()).toMatchObject({ projectId: "p2", videoPath: null, videoFilename: null, lastVideoTimestampSeconds: null });
    writeProjectSession("p1", "w9");
    expect(readActiveSession()).toMatchObject({ projectId: "p1", workflowId: "w9", videoPath: "/v/one.mp4", lastVideoTimestampSeconds: 12 });
    updateActiveSession({ lastVideoTimestampSeconds: 40 });
    expect(readProjectSession("p1")).toMatchObject({ workflowId: "w9", videoPath: "/v/one.mp4", lastVideoTimestampSeconds: 40 });
    clearActiveSession();
    expect(readActiveSession()).toBeNull();
    expect(readProjectSession("p1")).not.toBeNull();
    updateActiveSession({ lastVideoTimestampSeconds: 50 });
    expect(readActiveSession()).toBeNull();
  });

  it.each<[string, unknown, object | null]>([
    ["no project id", { workflowId: "w" }, null],
    ["an empty project id", { projectId: "" }, null],
    ["bare project", { projectId: "p", lastVideoTimestampSeconds: "3" }, { projectId: "p", workflowId: null, videoPath: null, lastVideoTimestampSeconds: null }],
  ])("reads a stored session with %s", (_name, value, expected) => {
    localStorage.setItem(activeSessionKey, JSON.stringify(value));
    const session = readActiveSession();
    if (expected === null) expect(session).toBeNull();
    else expect(session).toMatchObject(expected);
  });
});

describe("reading feeds", () => {
  it.each<[string, string | null]>([
    ["items that are not a list", JSON.stringify({ items: {}, activeItemId: "r1" })],
    ["unreadable text", "{items"],
    ["nothing", null],
  ])("%s read as the empty feed", (_name, text) => {
    if (text !== null) localStorage.setItem(sharedFeedKey, text);
    expect(readRegisterFeed(null)).toMatchObject({ items: [], activeItemId: null, descriptorOptions: [], categoryOptions: [] });
  });

  it("normalises every stored register", () => {
    localStorage.setItem(sharedFeedKey, JSON.stringify({
      items: [{ preClickTime: 300, postClickTime: "4", createdAt: "c", sequence: "2", descriptorIds: "x", isRecording: "yes" }],
      descriptorOptions: "none",
    }));
    const [item] = readRegisterFeed(null).items;
    expect(item).toMatchObject({
      preClickTime: 120, postClickTime: 0, createdAt: "c", updatedAt: "c", sequence: 0, descriptorIds: [], notes: "",
      timestampSeconds: null, categoryId: null, source: "runtime", isRecording: false,
    });
    expect(item.id).toMatch(/^register-\d+-[0-9a-z]+$/);
  });

  it("follows the key rule", () => {
    localStorage.setItem(sharedFeedKey, JSON.stringify({ items: [{ id: "shared" }] }));
    localStorage.setItem(projectFeedKey("p1"), JSON.stringify({ items: [{ id: "one" }] }));
    localStorage.setItem(projectFeedKey("p2"), JSON.stringify({ items: [{ id: "two" }] }));
    const ids = (projectId?: string | null) => readRegisterFeed(projectId).items.map((item) => item.id);
    expect(ids()).toEqual(["shared"]);
    writeProjectSession("p1", "w1");
    expect([ids(), ids("p2"), ids(null), ids("")]).toEqual([["one"], ["two"], ["shared"], ["shared"]]);
  });

  // Defaults taken from the active session put another project's video on a feed's registers.
  it("completes a project's registers from that project's own session", () => {
    writeProjectSession("p1", "w1", { videoPath: "/v/one.mp4" });
    writeProjectSession("p2", "w2", { videoPath: "/v/two.mp4" });
    localStorage.setItem(projectFeedKey("p1"), JSON.stringify({ items: [{ id: "a" }] }));
    expect(readRegisterFeed("p1").items[0]).toMatchObject({ projectId: "p1", workflowId: "w1", videoPath: "/v/one.mp4" });
  });
});

describe("writing feeds", () => {
  it("without a session or project stores only the shared key and still posts", async () => {
    const channel = listen();
    expect(writeRegisterFeed([register()], "r1", [], [])).toBe(true);
    expect(Object.keys(localStorage)).toEqual([sharedFeedKey]);
    const [message] = await channel.settle();
    expect(message).toMatchObject({ type: "register-feed:snapshot", projectId: null, snapshot: { activeItemId: "r1" } });
    channel.close();
  });

  it("stamps every item and completes it from the active project", () => {
    writeProjectSession("p1", "w1", { videoPath: "/v/one.mp4" });
    writeRegisterFeed([register({ workflowId: "own" })], null, [], []);
    const snapshot = stored(projectFeedKey("p1")) as RegisterFeedSnapshot;
    expect(snapshot.items[0]).toMatchObject({ projectId: "p1", workflowId: "own", videoPath: "/v/one.mp4" });
    expect(snapshot.items[0].updatedAt).toBe(snapshot.updatedAt);
    expect(stored(sharedFeedKey)).toEqual(snapshot);
  });

  // After the playlist window made B active, A's new registers were given B's video.
  it("completes a named project's items from that project's session, not the active one", () => {
    writeProjectSession("a", "wa", { videoPath: "/v/a.mp4" });
    writeProjectSession("b", "wb", { videoPath: "/v/b.mp4" });
    localStorage.setItem(projectFeedKey("a"), JSON.stringify({ items: [], descriptorOptions: [{ id: "d", name: "Left", color: "#fff" }] }));
    writeRegisterFeed([register()], null, undefined, undefined, "a");
    const snapshot = stored(projectFeedKey("a")) as RegisterFeedSnapshot;
    expect(snapshot.items[0]).toMatchObject({ projectId: "a", workflowId: "wa", videoPath: "/v/a.mp4" });
    expect(snapshot.descriptorOptions).toEqual([{ id: "d", name: "Left", color: "#fff" }]);
  });

  // A full quota used to lose tags silently while the windows went on showing them.
  it("reports a refused project record, writes it before the shared copy, and still posts", async () => {
    const order: string[] = [];
    const channel = listen();
    refusal = refuseStorageWrites((key) => {
      order.push(key);
      return key === projectFeedKey("p1");
    });
    expect(writeRegisterFeed([register()], null, [], [], "p1")).toBe(false);
    expect(order).toEqual([projectFeedKey("p1"), sharedFeedKey]);
    expect((await channel.settle()).map((message) => message.type)).toEqual(["register-feed:snapshot"]);
    refusal.release();
    expect(writeRegisterFeed([register()], null, [], [], "p1")).toBe(true);
    expect((stored(projectFeedKey("p1")) as RegisterFeedSnapshot).items).toHaveLength(1);
    channel.close();
  });

  it("a refused shared copy does not count against the project's record", () => {
    refusal = refuseStorageWrites((key) => key === sharedFeedKey);
    expect(writeRegisterFeed([register()], null, [], [], "p1")).toBe(true);
    expect(writeRegisterFeed([register()], null, [], [], null)).toBe(false);
  });

  it("clears a feed and sets notes only on a register that is there", async () => {
    writeRegisterFeed([register(), register({ id: "r2" })], "r2", [{ id: "d", name: "D", color: "#000" }], [], "p1");
    const channel = listen();
    expect(setRegisterNotes("nope", "x", "p1").map((item) => item.notes)).toEqual(["", ""]);
    expect(await channel.settle()).toEqual([]);
    const items = setRegisterNotes("r2", "Good box-out", "p1");
    expect(items.map((item) => item.notes)).toEqual(["", "Good box-out"]);
    const feed = readRegisterFeed("p1");
    expect(feed).toMatchObject({ activeItemId: "r2", descriptorOptions: [{ id: "d" }] });
    expect((await channel.settle()).map((message) => message.type)).toEqual(["register-feed:snapshot", "register-feed:update-notes"]);
    clearRegisterFeed("p1");
    expect(readRegisterFeed("p1")).toMatchObject({ items: [], activeItemId: null, descriptorOptions: [] });
    channel.close();
  });
});

describe("purge", () => {
  function fill() {
    writeProjectSession("p2", "w2");
    writeRegisterFeed([register({ id: "a1", projectId: "p2" })], "a1", [], [], "p2");
    writeProjectSession("p1", "w1");
    writeRegisterFeed([register({ id: "b1", projectId: "p1" }), register({ id: "b2", projectId: "p2" })], "b2", [], [], "p1");
  }

  it("of a project that is not active keeps the active session", () => {
    fill();
    purgeRegisterFeedOfProject(" p2 ");
    expect(readActiveSession()?.projectId).toBe("p1");
    expect([stored(projectFeedKey("p2")), stored(projectSessionKey("p2"))]).toEqual([null, null]);
    const shared = readRegisterFeed(null);
    expect(shared.items.map((item) => item.id)).toEqual(["b1"]);
    expect(shared.activeItemId).toBeNull();
  });

  it("of the active project removes the active session; a blank id does nothing", async () => {
    fill();
    const before = { ...localStorage };
    purgeRegisterFeedOfProject("  ");
    expect({ ...localStorage }).toEqual(before);
    const channel = listen();
    purgeRegisterFeedOfProject("p1");
    expect(readActiveSession()).toBeNull();
    expect(stored(projectFeedKey("p2"))).not.toBeNull();
    expect(await channel.settle()).toMatchObject([{ type: "register-feed:snapshot", projectId: null }]);
    channel.close();
  });
});

describe("messages", () => {
  // A notes edit in another project's presentation wrote that project's feed, and the feed
  // window of the project being tagged replaced its rows with it.
  it("a snapshot subscriber takes only its own project's snapshots", async () => {
    writeProjectSession("a", "wa");
    const ofActive: string[][] = [];
    const ofB: string[][] = [];
    const ofShared: string[][] = [];
    const ids = (snapshot: RegisterFeedSnapshot) => snapshot.items.map((item) => item.id);
    const stops = [
      subscribeRegisterFeedSnapshot((snapshot) => ofActive.push(ids(snapshot))),
      subscribeRegisterFeedSnapshot((snapshot) => ofB.push(ids(snapshot)), "b"),
      subscribeRegisterFeedSnapshot((snapshot) => ofShared.push(ids(snapshot)), null),
    ];
    writeRegisterFeed([register({ id: "b1" })], null, [], [], "b");
    writeRegisterFeed([register({ id: "a1" })], null, [], [], "a");
    writeRegisterFeed([register({ id: "s1" })], null, [], [], null);
    purgeRegisterFeedOfProject("x");
    postOnChannel(registerFeedChannel, { type: "register-feed:snapshot", snapshot: "broken", projectId: "a" });
    const channel = listen();
    await channel.settle();
    expect(ofActive).toEqual([["a1"]]);
    expect(ofB).toEqual([["b1"]]);
    expect(ofShared).toEqual([["s1"], ["s1"]]);
    stops.forEach((stop) => stop());
    channel.close();
  });

  it("item senders and receivers", async () => {
    const deleted: string[][] = [];
    const categories: unknown[] = [];
    const stops = [subscribeRegisterFeedDeleteItems((ids) => deleted.push(ids)), subscribeRegisterFeedUpdateCategory((update) => categories.push(update))];
    const channel = listen();
    postRegisterFeedDeleteItems([]);
    postRegisterFeedDeleteItems(["r1", "r2"]);
    postRegisterFeedUpdateCategory("r1", { id: "c", name: "Shot", color: "#fff", preClickTime: 300, postClickTime: -2 });
    postOnChannel(registerFeedChannel, { type: "register-feed:update-category", itemId: "r3", preClickTime: 500 });
    expect((await channel.settle()).map((message) => message.type)).toEqual([
      "register-feed:delete-items", "register-feed:update-category", "register-feed:update-category",
    ]);
    expect(deleted).toEqual([["r1", "r2"]]);
    expect(categories).toEqual([
      { itemId: "r1", categoryId: "c", categoryName: "Shot", categoryColor: "#fff", preClickTime: 120, postClickTime: 0 },
      { itemId: "r3", categoryId: "", categoryName: "", categoryColor: "", preClickTime: 120, postClickTime: 0 },
    ]);
    stops.forEach((stop) => stop());
    channel.close();
  });
});
