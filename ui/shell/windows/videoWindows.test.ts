import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeDesktop, monitor, settle, type FakeDesktop } from "./testing/fakeDesktop";
import { closeAllVideoWindows, focusOrOpenVideoWindow, openVideoWindow, showAllVideoWindows } from "./videoWindows";

const game = { path: "/videos/game.mp4", filename: "game.mp4" };
const review = { path: "/videos/review.mp4", filename: "review.mp4" };

function videoLabels(desktop: FakeDesktop): string[] {
  return [...desktop.windows.keys()].filter((label) => label.startsWith("video-window-"));
}

function storedKeys(): string[] {
  return Object.keys(localStorage).sort();
}

function writeTaggingRecords() {
  localStorage.setItem("korvi.registerFeed.activeSession", "{}");
  localStorage.setItem("korvi.runtimeEditSession", "{}");
  localStorage.setItem("korvi.playbackClock", "{}");
  localStorage.setItem("korvi.registerFeed.project.p1", "kept");
}

const workstation = [
  "workflow-window-w1",
  "register-feed-window",
  "matrix-window",
  "playlist-window",
  "clip-editor-window",
  "presentation-mode-window",
];

describe("video windows", () => {
  let desktop: FakeDesktop;
  beforeEach(() => {
    localStorage.clear();
    desktop = installFakeDesktop({ monitors: [monitor(1920, 1080, { workHeight: 1040 })] });
    desktop.addWindow("launcher", { visible: false });
    desktop.addWindow("main", { visible: false, x: 900, width: 300, height: 300 });
  });
  afterEach(() => {
    desktop.uninstall();
    vi.restoreAllMocks();
  });

  it("make a new session and window at every opening, at the workstation tile when asked", async () => {
    await openVideoWindow(game, { placement: "workstation", projectId: "p1" });
    await openVideoWindow(game);
    const [first, second] = videoLabels(desktop).map((label) => desktop.windows.get(label)!);
    expect(first.label).not.toBe(second.label);
    expect(first).toMatchObject({ title: "Korvi Video - game.mp4", x: 24, y: 24, width: 1161, height: 579 });
    expect(second).toMatchObject({ width: 920, height: 680 });
    expect(storedKeys().filter((key) => key.startsWith("korvi.videoWindowSession."))).toHaveLength(2);
  });

  it("end the workstation when the user closes a video window", async () => {
    writeTaggingRecords();
    for (const label of workstation) desktop.addWindow(label);
    await openVideoWindow(game, { placement: "workstation", projectId: "p1" });
    await openVideoWindow(review);
    desktop.closeByUser(videoLabels(desktop)[0]);
    await settle();
    expect([...desktop.windows.keys()]).toEqual(["launcher", "main"]);
    expect(desktop.windows.get("main")).toMatchObject({ visible: true, x: 0, y: 140, width: 560, height: 760 });
    expect(desktop.windows.get("launcher")!.visible).toBe(false);
    expect(storedKeys()).toEqual(["korvi.presentationMode.windowStatus", "korvi.registerFeed.project.p1"]);
    // The remaining video window was closed by this page: no second ending.
    expect(desktop.calls.filter((call) => call.cmd === "plugin:window|show" && call.args.label === "main")).toHaveLength(1);
  });

  // Regression: the closing video window's last clock write reached storage after the ending had
  // cleared the clock, and the stale clock outlived the workstation.
  it("end the workstation without a clock written just after the first clearing", async () => {
    writeTaggingRecords();
    await openVideoWindow(game, { placement: "workstation", projectId: "p1" });
    const remove = Storage.prototype.removeItem;
    let lateWrite = true;
    vi.spyOn(Storage.prototype, "removeItem").mockImplementation(function (this: Storage, key: string) {
      remove.call(this, key);
      if (key === "korvi.playbackClock" && lateWrite) {
        lateWrite = false;
        this.setItem(key, JSON.stringify({ timestampSeconds: 0, durationSeconds: 60, isPlaying: false, updatedAt: "late" }));
      }
    });
    desktop.closeByUser(videoLabels(desktop)[0]);
    await settle();
    expect(lateWrite).toBe(false);
    expect(localStorage.getItem("korvi.playbackClock")).toBeNull();
  });

  // Regression: a video window that another page closed (for instance to replace it) ended the
  // workstation in the page that had opened it.
  it("end nothing when a page closes the video window, this page or another", async () => {
    writeTaggingRecords();
    desktop.addWindow("playlist-window");
    await openVideoWindow(game, { placement: "workstation", projectId: "p1" });
    await openVideoWindow(review);
    const [first] = videoLabels(desktop);
    desktop.closeByOtherPage(first);
    await closeAllVideoWindows();
    await settle();
    expect([...desktop.windows.keys()]).toEqual(["launcher", "main", "playlist-window"]);
    expect(localStorage.getItem("korvi.playbackClock")).toBe("{}");
    expect(desktop.windows.get("main")!.visible).toBe(false);
  });

  it("focus the first video window when it shows the same file, else replace every video window", async () => {
    writeTaggingRecords();
    await openVideoWindow(game, { placement: "workstation", projectId: "p1" });
    await openVideoWindow(review);
    const [first, second] = videoLabels(desktop);
    desktop.calls.length = 0;
    await focusOrOpenVideoWindow(game);
    expect(desktop.calls.filter((call) => call.args.label === first).map((call) => call.cmd)).toEqual(["plugin:window|set_focus"]);
    expect(videoLabels(desktop)).toEqual([first, second]);

    await focusOrOpenVideoWindow(review);
    await settle();
    const [replacement] = videoLabels(desktop);
    expect(videoLabels(desktop)).toHaveLength(1);
    expect([first, second]).not.toContain(replacement);
    expect(localStorage.getItem("korvi.playbackClock")).toBe("{}");
    expect(desktop.calls.find((call) => call.cmd === "plugin:webview|create_webview_window")!.args.options).toMatchObject({
      width: 920,
      height: 680,
      center: true,
    });
  });

  it("replace a video window whose session record is missing, even for the same file", async () => {
    await openVideoWindow(game);
    const [first] = videoLabels(desktop);
    localStorage.clear();
    await focusOrOpenVideoWindow(game);
    await settle();
    expect(videoLabels(desktop)).toHaveLength(1);
    expect(videoLabels(desktop)[0]).not.toBe(first);
  });

  it("write the failure to the console and close nothing when main cannot be shown", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    try {
      writeTaggingRecords();
      desktop.addWindow("matrix-window");
      desktop.failCommand("main", "show");
      await openVideoWindow(game);
      desktop.closeByUser(videoLabels(desktop)[0]);
      await settle();
      expect(error).toHaveBeenCalledWith("Failed to end runtime workstation after Video Window close.", "show failed");
      expect(desktop.windows.has("matrix-window")).toBe(true);
      expect(localStorage.getItem("korvi.playbackClock")).toBeNull();
    } finally {
      error.mockRestore();
    }
  });

  it("answer whether there was a video window to show", async () => {
    expect(await showAllVideoWindows()).toBe(false);
    await openVideoWindow(game);
    expect(await showAllVideoWindows()).toBe(true);
  });
});

describe("video windows in a plain browser", () => {
  it("store the session and open the route in a new tab", async () => {
    localStorage.clear();
    const open = vi.spyOn(window, "open").mockImplementation(() => null);
    try {
      await openVideoWindow(game, { placement: "workstation", projectId: "p1" });
      const [key] = storedKeys();
      const id = key.slice("korvi.videoWindowSession.".length);
      expect(open).toHaveBeenCalledWith(`/video-window/${encodeURIComponent(id)}`, "_blank", "noopener,noreferrer");
      expect(await showAllVideoWindows()).toBe(false);
    } finally {
      open.mockRestore();
    }
  });
});
