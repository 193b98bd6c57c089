import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { openClipEditorWindow, closeClipEditorWindow } from "./clipEditorWindow";
import { showMainWindow, showMainWindowBeside } from "./mainWindow";
import {
  installReplacedWorkflowReturn,
  openMatrixWindow,
  replacedWorkflowWindowKey,
} from "./matrixWindow";
import { openRegisterFeedWindow } from "./registerFeedWindow";
import { closePresentationModeWindow, openPresentationModeWindow } from "./presentationModeWindow";
import { installFakeDesktop, monitor, settle, type FakeDesktop } from "./testing/fakeDesktop";
import { openWorkflowWindow, saveAndHideWorkflowWindow } from "./workflowWindows";

function creations(desktop: FakeDesktop) {
  return desktop.calls
    .filter((call) => call.cmd === "plugin:webview|create_webview_window")
    .map((call) => call.args.options as Record<string, unknown>);
}

describe("window openers", () => {
  let desktop: FakeDesktop;
  beforeEach(() => {
    localStorage.clear();
    desktop = installFakeDesktop({ monitors: [monitor(1920, 1080, { workHeight: 1040 })] });
  });
  afterEach(() => desktop.uninstall());

  it("create a window once, then show, unminimize and focus it", async () => {
    await openMatrixWindow({ projectId: "p1" });
    desktop.windows.get("matrix-window")!.minimized = true;
    await openMatrixWindow({ projectId: "p1" });
    expect(creations(desktop)).toEqual([
      {
        label: "matrix-window",
        url: "/matrix",
        title: "Korvi Matrix",
        width: 695,
        height: 620,
        minWidth: 560,
        minHeight: 360,
        x: 1201,
        y: 24,
        center: false,
        resizable: true,
        maximized: false,
        focus: true,
        visible: true,
      },
    ]);
    expect(desktop.commandsFor("matrix-window").slice(-5)).toEqual(["set_size", "set_position", "show", "unminimize", "set_focus"]);
    expect(desktop.windows.get("matrix-window")!.minimized).toBe(false);
  });

  it("centre a window at its default size without initial bounds, with the stored language's title", async () => {
    localStorage.setItem("korvi.language", "ru");
    await openRegisterFeedWindow();
    expect(creations(desktop)[0]).toMatchObject({ title: "Лента Korvi", width: 760, height: 520, center: true });
    expect(creations(desktop)[0]).not.toHaveProperty("x");
  });

  it("fail with the framework's error text", async () => {
    desktop.failCreation("register-feed-window", "a window with label `register-feed-window` already exists");
    await expect(openRegisterFeedWindow()).rejects.toBe("a window with label `register-feed-window` already exists");
  });

  // Regressions: a remembered outer size restored as the inner size grew the window by its frame,
  // and so did the workstation tiles, whose title bars reached into the tile below.
  it("take the frame off a remembered rectangle and a workstation tile once the window is framed, but not off another computed one", async () => {
    desktop.uninstall();
    desktop = installFakeDesktop({ monitors: [monitor(1920, 1080)], frame: { width: 4, height: 28 } });
    localStorage.setItem(
      "korvi.clipEditor.windowLayout.v1",
      JSON.stringify({ x: 100, y: 80, width: 900, height: 700, updatedAt: "2024-01-01T00:00:00.000Z" }),
    );
    await openClipEditorWindow("c1");
    const editor = desktop.windows.get("clip-editor-window")!;
    expect({ width: editor.width + editor.frame.width, height: editor.height + editor.frame.height }).toEqual({ width: 900, height: 700 });

    await openMatrixWindow({});
    expect(desktop.windows.get("matrix-window")).toMatchObject({ width: 695 - 4, height: 620 - 28 });
    await openRegisterFeedWindow({ placement: "workstation", projectId: "p1" });
    const feed = desktop.windows.get("register-feed-window")!;
    expect({ y: feed.y, outerHeight: feed.height + feed.frame.height }).toEqual({ y: 643, outerHeight: 413 });

    desktop.addWindow("main", { x: 0, y: 140, width: 560, height: 760 });
    await openWorkflowWindow("w1");
    expect(desktop.windows.get("workflow-window-w1")).toMatchObject({ width: 680, height: 820 });

    // An existing window gets the same: the remembered outer size.
    editor.width = 300;
    await openClipEditorWindow("c2");
    expect(editor.width + editor.frame.width).toBe(900);
  });

  // Regression: with the frame awaited, every workstation window waited 1.5 s for a frame that
  // never comes without a window manager, and the openers behind it stalled.
  it("do not wait for a window manager's frame, and take it off once it comes", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout"] });
    try {
      await openRegisterFeedWindow({ placement: "workstation", projectId: "p1" });
      const feed = desktop.windows.get("register-feed-window")!;
      expect(feed).toMatchObject({ width: 1161, height: 397 });
      feed.frame = { width: 4, height: 28 };
      await vi.advanceTimersByTimeAsync(100);
      expect({ width: feed.width + feed.frame.width, height: feed.height + feed.frame.height }).toEqual({ width: 1161, height: 397 });
    } finally {
      vi.useRealTimers();
    }
  });

  it("give a new builder window a place beside main and a preview window its tile; an existing one is only focused", async () => {
    desktop.addWindow("main", { x: 0, y: 140, width: 560, height: 760 });
    await openWorkflowWindow("w/1");
    await openWorkflowWindow("w2", { mode: "preview", projectId: "p1" });
    await openWorkflowWindow("w/1", { mode: "preview", projectId: "p1" });
    expect(creations(desktop).map(({ label, url, x, y, width, height }) => ({ label, url, x, y, width, height }))).toEqual([
      { label: "workflow-window-w-1", url: "/workflow-builder/w%2F1", x: 576, y: 110, width: 680, height: 820 },
      { label: "workflow-window-w2", url: "/workflow-builder/w2?mode=preview&projectId=p1", x: 1201, y: 24, width: 680, height: 820 },
    ]);
    expect(desktop.commandsFor("workflow-window-w-1").slice(-3)).toEqual(["show", "unminimize", "set_focus"]);
  });

  it("bring the replaced workflow window back where it was when the matrix that took its place is destroyed", async () => {
    await installReplacedWorkflowReturn();
    desktop.addWindow("workflow-window-w1", { x: 1201, y: 24, width: 680, height: 820 });
    const layout = await saveAndHideWorkflowWindow("w1", "p1");
    expect(layout).toMatchObject({ windowId: "workflow", x: 1201, y: 24, width: 680, height: 820 });
    expect(desktop.windows.get("workflow-window-w1")!.visible).toBe(false);
    await openMatrixWindow({ projectId: "p1", layout, replacedWorkflowId: "w1", replacedWorkflowLayout: layout });
    desktop.windows.get("workflow-window-w1")!.x = 0;
    desktop.closeByUser("matrix-window");
    await settle();
    expect(desktop.windows.get("workflow-window-w1")).toMatchObject({ visible: true, x: 1201, width: 680 });
  });

  // The dashboard never came back: the memory of the hidden workflow window lived in the page
  // that opened the matrix, so a matrix opened from the feed window outlived it once the feed
  // window closed, and Tag (the matrix closing) left the workflow window hidden for good.
  it("keep the hidden workflow window's memory outside the opening page, and use it once", async () => {
    await installReplacedWorkflowReturn();
    desktop.addWindow("workflow-window-w1", { x: 1201, y: 24, width: 680, height: 820 });
    const layout = await saveAndHideWorkflowWindow("w1", "p1");
    await openMatrixWindow({ projectId: "p1", layout, replacedWorkflowId: "w1", replacedWorkflowLayout: layout });
    // Nothing of the opening page is needed any more: only the stored memory and main's listener.
    expect(JSON.parse(localStorage.getItem(replacedWorkflowWindowKey)!)).toMatchObject({ workflowId: "w1" });
    desktop.closeByUser("matrix-window");
    await settle();
    expect(desktop.windows.get("workflow-window-w1")!.visible).toBe(true);
    expect(localStorage.getItem(replacedWorkflowWindowKey)).toBeNull();

    // A later matrix opened without replacing anything does not bring the window back again.
    await saveAndHideWorkflowWindow("w1", "p1");
    await openMatrixWindow({ projectId: "p1" });
    desktop.closeByUser("matrix-window");
    await settle();
    expect(desktop.windows.get("workflow-window-w1")!.visible).toBe(false);
  });

  it("show an open matrix again for another project, keeping the hidden workflow window's memory", async () => {
    await installReplacedWorkflowReturn();
    desktop.addWindow("workflow-window-w1", { x: 1201, y: 24, width: 680, height: 820 });
    const layout = await saveAndHideWorkflowWindow("w1", "p1");
    await openMatrixWindow({ projectId: "p1", layout, replacedWorkflowId: "w1", replacedWorkflowLayout: layout });
    // The playlist window opens last week's game without replacing a workflow window.
    await openMatrixWindow({ projectId: "q1" });
    await settle();
    expect(creations(desktop).filter((options) => options.label === "matrix-window")).toHaveLength(1);
    expect(desktop.calls.some((call) => call.cmd === "plugin:window|close")).toBe(false);
    expect(JSON.parse(localStorage.getItem(replacedWorkflowWindowKey)!)).toMatchObject({ workflowId: "w1", layout: { x: 1201 } });
    desktop.closeByUser("matrix-window");
    await settle();
    expect(desktop.windows.get("workflow-window-w1")).toMatchObject({ visible: true, x: 1201 });
  });

  // A matrix shown again for another project kept saving its place under the project it was
  // first opened for: the tracker of its moves held that project.
  it("save the matrix window's place under the project it shows now", async () => {
    const saved = (projectId: string) =>
      JSON.parse(localStorage.getItem("korvi.workstation.windowLayout.byProject.v1") ?? "{}")[projectId]?.matrix ?? null;
    await openMatrixWindow({ projectId: "p1" });
    const matrix = desktop.windows.get("matrix-window")!;
    Object.assign(matrix, { x: 300, y: 200 });
    await openMatrixWindow({ projectId: "q1" });
    expect(saved("p1")).toMatchObject({ x: 300, y: 200 });
    vi.useFakeTimers();
    try {
      Object.assign(matrix, { x: 420, y: 100 });
      desktop.moved("matrix-window");
      await vi.advanceTimersByTimeAsync(1000);
    } finally {
      vi.useRealTimers();
    }
    await settle();
    expect(saved("q1")).toMatchObject({ x: 420, y: 100 });
    expect(saved("p1")).toMatchObject({ x: 300, y: 200 });
  });

  it("drop a memory left by an earlier run when no matrix window is open", async () => {
    localStorage.setItem(replacedWorkflowWindowKey, JSON.stringify({ workflowId: "w1", layout: null, rememberedAt: "x" }));
    await installReplacedWorkflowReturn();
    expect(localStorage.getItem(replacedWorkflowWindowKey)).toBeNull();
  });

  it("put the clip id in storage and in the encoded route, and clear it on close", async () => {
    await openClipEditorWindow("a/b?c#d");
    expect(creations(desktop)[0].url).toBe("/clip-editor/a%2Fb%3Fc%23d");
    expect(localStorage.getItem("korvi.clipEditor.activeClipId")).toBe("a/b?c#d");
    await closeClipEditorWindow();
    await settle();
    expect(localStorage.getItem("korvi.clipEditor.activeClipId")).toBeNull();
    expect(desktop.windows.has("clip-editor-window")).toBe(false);
  });

  it("publish the presentation mode status on open, on close before closing, and when the window goes", async () => {
    const status = () => JSON.parse(localStorage.getItem("korvi.presentationMode.windowStatus") ?? "{}").isOpen;
    const emitted = (from: number) =>
      desktop.calls
        .slice(from)
        .filter((call) => call.cmd === "plugin:event|emit" || call.cmd === "plugin:window|close")
        .map((call) => (call.cmd === "plugin:window|close" ? "close" : (call.args.payload as { isOpen: boolean }).isOpen));
    let from = desktop.calls.length;
    await openPresentationModeWindow({ clipId: "c1", listId: "l1" });
    expect([emitted(from), status()]).toEqual([[true], true]);
    from = desktop.calls.length;
    await closePresentationModeWindow();
    expect(emitted(from)[0]).toBe(false);
    expect(emitted(from)[1]).toBe("close");
    expect(status()).toBe(false);

    await openPresentationModeWindow({});
    from = desktop.calls.length;
    desktop.closeByUser("presentation-mode-window");
    await settle();
    expect([emitted(from), status()]).toEqual([[false], false]);
    expect(JSON.parse(localStorage.getItem("korvi.presentationMode.state") ?? "{}")).toMatchObject({ clipId: null, listId: null });
  });

  it("show main at the left edge at 560 x 760, and beside another window", async () => {
    const main = desktop.addWindow("main", { x: 700, y: 0, width: 300, height: 300 });
    await showMainWindow();
    expect(main).toMatchObject({ x: 0, y: 140, width: 560, height: 760, visible: true });
    await showMainWindowBeside({ x: 1201, y: 24, width: 680, height: 820 });
    expect(main).toMatchObject({ x: 625, y: 54, width: 560, height: 760 });
    expect(desktop.calls.filter((call) => call.cmd === "plugin:window|set_size_constraints").at(-1)!.args).toMatchObject({
      minWidth: 240,
      minHeight: 420,
      maxWidth: 560,
      maxHeight: null,
    });
  });
});

describe("openers in a plain browser", () => {
  it("open the route in a new tab and still keep their records", async () => {
    localStorage.clear();
    const open = vi.spyOn(window, "open").mockImplementation(() => null);
    try {
      await openMatrixWindow({ replacedWorkflowId: "w1" });
      await openClipEditorWindow("x/y");
      await openPresentationModeWindow({ clipId: "c" });
      expect(open.mock.calls).toEqual([
        ["/matrix", "_blank", "noopener,noreferrer"],
        ["/clip-editor/x%2Fy", "_blank", "noopener,noreferrer"],
        ["/presentation-mode", "_blank", "noopener,noreferrer"],
      ]);
      expect(localStorage.getItem("korvi.clipEditor.activeClipId")).toBe("x/y");
      expect(JSON.parse(localStorage.getItem("korvi.presentationMode.windowStatus") ?? "{}").isOpen).toBe(true);
      await expect(showMainWindow()).resolves.toBeUndefined();
    } finally {
      open.mockRestore();
    }
  });
});
