import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { focusOrOpenVideoWindow } from "../shell/windows/videoWindows";
import { readActiveSession, writeProjectSession, type RegisterItem } from "./registerFeedStore";
import {
  clearPlaybackClock,
  clipReviewStateKey,
  installClipReviewHotkeys,
  installPlaybackHotkeys,
  isReservedPlaybackKey,
  latestSeekCommandKey,
  matrixAnswersNavigation,
  reviewStarterAfter,
  playbackClockKey,
  readClipReviewState,
  readLatestSeekCommand,
  readPlaybackClock,
  readPlaybackClockTime,
  reviewRegisterClip,
  seekVideo,
  startClipReview,
  stopClipReview,
  subscribeClipReview,
  subscribePlaybackCommands,
  writePlaybackClock,
  type ClipReviewItem,
  type ClipReviewMessage,
  type PlaybackCommand,
} from "./playbackSync";

vi.mock("../shell/windows/videoWindows", () => ({ focusOrOpenVideoWindow: vi.fn(async () => {}) }));

const item: ClipReviewItem = {
  id: "r1",
  sequence: 3,
  categoryName: "Rebound",
  categoryColor: "#16a34a",
  descriptorNames: ["Left"],
  timestampSeconds: 12,
  clipStartSeconds: 7,
  clipEndSeconds: 17,
};

// Collects what one subscription receives; messages of a real BroadcastChannel arrive later.
function collect<T>(subscribe: (handler: (message: T) => void) => () => void) {
  const received: T[] = [];
  const stop = subscribe((message) => received.push(message));
  return { received, stop };
}

async function delivered<T>(received: T[], count: number): Promise<void> {
  await vi.waitFor(() => expect(received.length).toBeGreaterThanOrEqual(count));
}

beforeEach(() => localStorage.clear());

describe("playback clock", () => {
  it("stores the player's times and reads them back", () => {
    expect(writePlaybackClock({ getCurrentTime: () => 42.5, getDuration: () => 600 }, true)).toBe(true);
    expect(readPlaybackClock()).toMatchObject({ timestampSeconds: 42.5, durationSeconds: 600, isPlaying: true });
    expect(readPlaybackClockTime()).toBe(42.5);
    clearPlaybackClock();
    expect(readPlaybackClockTime()).toBeNull();
  });

  it("keeps the active session's last video time, and only after a stored write", () => {
    writeProjectSession("p1", "w1", { videoPath: "/videos/a.mp4" });
    writePlaybackClock({ getCurrentTime: () => 61, getDuration: () => 600 });
    expect(readActiveSession()).toMatchObject({ projectId: "p1", lastVideoTimestampSeconds: 61, videoPath: "/videos/a.mp4" });
    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    expect(writePlaybackClock({ getCurrentTime: () => 90, getDuration: () => 600 })).toBe(false);
    setItem.mockRestore();
    expect(readActiveSession()?.lastVideoTimestampSeconds).toBe(61);
  });

  it.each<[string, string, number | null]>([
    ["unreadable text", "{not json", null],
    ["a time that is text", JSON.stringify({ timestampSeconds: "12" }), null],
    ["a duration that is text and no write time", JSON.stringify({ timestampSeconds: 3, durationSeconds: "x" }), 3],
  ])("reads %s", (_, stored, expected) => {
    localStorage.setItem(playbackClockKey, stored);
    expect(readPlaybackClockTime()).toBe(expected);
    if (expected !== null) expect(readPlaybackClock()).toMatchObject({ durationSeconds: 0, isPlaying: false });
  });
});

describe("latest seek", () => {
  afterEach(() => vi.useRealTimers());

  it("neither stores nor posts a time that is not a finite number", async () => {
    const { received, stop } = collect<PlaybackCommand>(subscribePlaybackCommands);
    seekVideo(Number.NaN);
    seekVideo(Number.POSITIVE_INFINITY);
    seekVideo(30, true);
    await delivered(received, 1);
    stop();
    expect(received).toEqual([expect.objectContaining({ type: "playback:seek", timestampSeconds: 30, playAfterSeek: true })]);
    expect(localStorage.getItem(latestSeekCommandKey)).toContain('"timestampSeconds":30');
  });

  it.each<[string, number, boolean]>([
    ["9 s old is applied", 9_000, true],
    ["exactly 10 s old is applied", 10_000, true],
    ["11 s old is not", 11_000, false],
  ])("a seek %s", (_, age, applied) => {
    const requested = Date.parse("2026-03-01T10:00:00.000Z");
    vi.useFakeTimers({ now: requested });
    seekVideo(25);
    expect(readLatestSeekCommand(10_000, requested + age) !== null).toBe(applied);
  });

  it.each<[string, unknown]>([
    ["another type", { type: "playback:seek-by", timestampSeconds: 4, requestedAt: new Date().toISOString() }],
    ["an unreadable request time", { type: "playback:seek", timestampSeconds: 4, requestedAt: "yesterday" }],
    ["a request time that is not text", { type: "playback:seek", timestampSeconds: 4, requestedAt: Date.now() }],
  ])("ignores a stored seek with %s", (_, stored) => {
    localStorage.setItem(latestSeekCommandKey, JSON.stringify(stored));
    expect(readLatestSeekCommand()).toBeNull();
  });
});

describe("clip review", () => {
  it("normalises and publishes a start, and a stop keeps the item as idle", async () => {
    const { received, stop } = collect<ClipReviewMessage>(subscribeClipReview);
    startClipReview({ ...item, timestampSeconds: -2, clipStartSeconds: -1, clipEndSeconds: -5 });
    const reviewing = readClipReviewState();
    expect(reviewing.status).toBe("reviewing");
    expect(reviewing.item).toMatchObject({ timestampSeconds: 0, clipStartSeconds: 0, clipEndSeconds: 0 });
    stopClipReview("r1");
    expect(readClipReviewState()).toMatchObject({ status: "idle", item: { id: "r1" } });
    await delivered(received, 2);
    stop();
    expect(received.map((message) => message.type)).toEqual(["clip-review:start", "clip-review:stop"]);
  });

  it.each<[string, string | null]>([
    ["nothing stored", null],
    ["unreadable text", "]["],
    ["an unknown status", JSON.stringify({ item: null, status: "paused" })],
  ])("reads %s as idle without item", (_, stored) => {
    if (stored !== null) localStorage.setItem(clipReviewStateKey, stored);
    expect(readClipReviewState()).toMatchObject({ item: null, status: "idle" });
  });
});

// Two windows answered one navigation: the matrix and the register feed both started a review,
// and the video played whichever came last, often outside the matrix cell.
describe("who answers a navigation", () => {
  const start = (senderLabel: string | null): ClipReviewMessage => ({ type: "clip-review:start", item, requestedAt: "", senderLabel });
  const stop = (senderLabel: string | null): ClipReviewMessage => ({ type: "clip-review:stop", itemId: null, requestedAt: "", senderLabel });
  const navigate: ClipReviewMessage = { type: "clip-review:navigate", direction: "next", requestedAt: "" };

  it.each<[string, ClipReviewMessage[], string | null]>([
    ["a start names its window", [start("matrix-window")], "matrix-window"],
    ["a later start of another window takes over", [start("matrix-window"), start("register-feed-window")], "register-feed-window"],
    ["a stop and a navigation keep the starter", [start("matrix-window"), stop("video-window-s1"), navigate], "matrix-window"],
    ["a video window resuming the review keeps the starter", [start("matrix-window"), start("video-window-s1")], "matrix-window"],
    ["a start outside the program names nobody", [start("matrix-window"), start(null)], null],
  ])("%s", (_name, messages, expected) => {
    expect(messages.reduce<string | null>(reviewStarterAfter, null)).toBe(expected);
  });

  it.each<[string | null, boolean, boolean]>([
    ["matrix-window", true, true],
    // A review started by a matrix window since closed falls to the register feed.
    ["matrix-window", false, false],
    ["register-feed-window", true, false],
    [null, true, false],
  ])("starter %s with the matrix open %s: the matrix answers %s", (starter, open, expected) => {
    expect(matrixAnswersNavigation(starter, open)).toBe(expected);
  });

  it("the stored state keeps the starter through a stop", () => {
    localStorage.setItem(clipReviewStateKey, JSON.stringify({ item, status: "reviewing", senderLabel: "matrix-window" }));
    stopClipReview("r1");
    expect(readClipReviewState()).toMatchObject({ status: "idle", senderLabel: "matrix-window" });
  });
});

describe("keys", () => {
  it.each<[string | null, boolean]>([
    [" Q ", true],
    ["w", true],
    ["E", true],
    ["shift+q", false],
    ["qq", false],
    ["", false],
    [null, false],
  ])("isReservedPlaybackKey(%j) is %s", (hotkey, reserved) => {
    expect(isReservedPlaybackKey(hotkey)).toBe(reserved);
  });

  it.each<[string, KeyboardEventInit, boolean, string | null]>([
    ["A navigates back", { key: "a" }, false, "previous"],
    ["S replays", { key: "S" }, false, "replay"],
    ["D goes on", { key: "d" }, false, "next"],
    ["Shift+A does not navigate", { key: "A", shiftKey: true }, false, null],
    ["Ctrl+D does not navigate", { key: "d", ctrlKey: true }, false, null],
    ["A typed into a field does nothing", { key: "a" }, true, null],
  ])("%s", async (_, init, inField, direction) => {
    const { received, stop } = collect<ClipReviewMessage>(subscribeClipReview);
    const remove = installClipReviewHotkeys();
    const field = document.body.appendChild(document.createElement("input"));
    const event = new KeyboardEvent("keydown", { ...init, bubbles: true, cancelable: true });
    (inField ? field : document.body).dispatchEvent(event);
    // A marker message shows that everything sent before it has arrived.
    startClipReview(item);
    await delivered(received, 1);
    remove();
    stop();
    field.remove();
    const navigation = received.find((message) => message.type === "clip-review:navigate");
    expect(navigation && "direction" in navigation ? navigation.direction : null).toBe(direction);
    expect(event.defaultPrevented).toBe(direction !== null);
  });

  it.each<[string, KeyboardEventInit, boolean, string | null]>([
    ["Shift+W still speeds up", { key: "W", shiftKey: true }, false, "playback:speed-up"],
    ["Q slows down", { key: "q" }, false, "playback:slow-down"],
    ["E seeks 10 s on", { key: "e" }, false, "playback:seek-by"],
    ["Alt+W does nothing", { key: "w", altKey: true }, false, null],
    ["W typed into a field does nothing", { key: "w" }, true, null],
  ])("%s", async (_, init, inField, type) => {
    const { received, stop } = collect<PlaybackCommand>(subscribePlaybackCommands);
    const remove = installPlaybackHotkeys();
    const field = document.body.appendChild(document.createElement("textarea"));
    const event = new KeyboardEvent("keydown", { ...init, bubbles: true, cancelable: true });
    (inField ? field : document.body).dispatchEvent(event);
    seekVideo(1);
    await delivered(received, 1);
    remove();
    stop();
    field.remove();
    expect(received.length === 2 ? received[0].type : null).toBe(type);
    expect(event.defaultPrevented).toBe(type !== null);
  });
});

describe("reviewRegisterClip", () => {
  const register: RegisterItem = {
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
    createdAt: "2026-03-01T10:00:00.000Z",
    updatedAt: "2026-03-01T10:00:00.000Z",
    projectId: "p1",
    workflowId: "w1",
    videoPath: "/videos/own.mp4",
    source: "runtime",
    isRecording: false,
  };
  let alert: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    vi.mocked(focusOrOpenVideoWindow).mockReset().mockResolvedValue(undefined);
    alert = vi.spyOn(window, "alert").mockImplementation(() => {});
  });
  afterEach(() => alert.mockRestore());

  it.each<[string, () => void, Partial<RegisterItem>, string]>([
    ["the project's session video first", () => writeProjectSession("p1", "w1", { videoPath: "/videos/session.mp4" }), {}, "/videos/session.mp4"],
    // A register of A must not go to B's video because B was made active since.
    ["then its own video, not another active project's", () => writeProjectSession("p2", "w1", { videoPath: "/videos/b.mp4" }), {}, "/videos/own.mp4"],
    ["then the active session's video", () => writeProjectSession("p2", "w1", { videoPath: "C:\\games\\b.mp4" }), { videoPath: null }, "C:\\games\\b.mp4"],
  ])("plays %s", async (_, arrange, fields, path) => {
    arrange();
    await reviewRegisterClip({ ...register, ...fields });
    expect(focusOrOpenVideoWindow).toHaveBeenCalledWith({ path, filename: path.split(/[\\/]/).pop() });
    expect(readClipReviewState()).toMatchObject({ status: "reviewing", item: { id: "r1", clipStartSeconds: 25, clipEndSeconds: 35 } });
    expect(alert).not.toHaveBeenCalled();
  });

  it.each<[string, Partial<RegisterItem>, boolean]>([
    ["a recording register does nothing", { isRecording: true }, false],
    ["a register without a timestamp does nothing", { timestampSeconds: null }, false],
    ["a register without any video alerts", { videoPath: null, projectId: null }, true],
  ])("%s", async (_, fields, alerted) => {
    await reviewRegisterClip({ ...register, ...fields });
    expect(focusOrOpenVideoWindow).not.toHaveBeenCalled();
    expect(readClipReviewState().status).toBe("idle");
    if (alerted) expect(alert).toHaveBeenCalledWith("Video file not found\nLocate original video file");
    else expect(alert).not.toHaveBeenCalled();
  });

  it("alerts and reviews nothing when the video window cannot be opened", async () => {
    vi.mocked(focusOrOpenVideoWindow).mockRejectedValue(new Error("no window"));
    await reviewRegisterClip(register);
    expect(alert).toHaveBeenCalledWith("Video file not found\nLocate original video file");
    expect(readClipReviewState().status).toBe("idle");
  });
});
