import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { WindowHandle } from "../../framework";
import { installFakeDesktop, monitor } from "./testing/fakeDesktop";
import {
  forgetWorkstationLayout,
  isLayoutSavingPaused,
  resolveWorkstationBounds,
  saveWorkstationWindowBounds,
  setLayoutSavingPaused,
} from "./workstationLayout";

const key = "korvi.workstation.windowLayout.byProject.v1";

function storeEntry(project: string, windowId: string, rect: { x: number; y: number; width: number; height: number }) {
  localStorage.setItem(key, JSON.stringify({ [project]: { [windowId]: { windowId, ...rect, visible: true, updatedAt: "t" } } }));
}

describe("resolveWorkstationBounds", () => {
  let desktop: ReturnType<typeof installFakeDesktop>;
  beforeEach(() => {
    localStorage.clear();
    desktop = installFakeDesktop({ monitors: [monitor(1920, 1040)] });
  });
  afterEach(() => desktop.uninstall());

  it.each([
    ["overlapping the monitor by exactly 80 x 80 is used", "video", { x: 1840, y: 960, width: 400, height: 300 }, true],
    ["overlapping by 79 wide is replaced by the tile", "video", { x: 1841, y: 960, width: 400, height: 300 }, false],
    ["a video entry of any size is used", "video", { x: 0, y: 0, width: 5000, height: 4000 }, true],
    ["a workflow entry 851 wide is replaced", "workflow", { x: 10, y: 10, width: 851, height: 700 }, false],
    ["a workflow entry 850 wide is used", "workflow", { x: 10, y: 10, width: 850, height: 700 }, true],
    ["a workflow entry taller than 1.12 tiles is replaced", "workflow", { x: 10, y: 10, width: 600, height: 919 }, false],
    ["an entry of zero width is replaced", "matrix", { x: 10, y: 10, width: 0, height: 700 }, false],
  ] as const)("%s", async (_name, windowId, rect, used) => {
    storeEntry("p1", windowId, rect);
    const resolved = await resolveWorkstationBounds(windowId, " p1 ");
    if (used) {
      expect(resolved).toMatchObject(rect);
    } else {
      expect(resolved?.updatedAt).toBe("1970-01-01T00:00:00.000Z");
    }
  });

  it("answers the tile without a project and null without a monitor", async () => {
    expect(await resolveWorkstationBounds("registerFeed", null)).toMatchObject({ x: 24, y: 619, width: 1161, height: 397 });
    desktop.uninstall();
    desktop = installFakeDesktop({ monitors: [] });
    expect(await resolveWorkstationBounds("registerFeed", "p1")).toBeNull();
  });
});

describe("saving workstation entries", () => {
  let desktop: ReturnType<typeof installFakeDesktop>;
  beforeEach(() => {
    localStorage.clear();
    desktop = installFakeDesktop({ monitors: [monitor(2880, 1560, { scaleFactor: 1.5 })] });
  });
  afterEach(() => desktop.uninstall());

  it("stores logical rectangles per trimmed project, keeps the others, and stops while paused", async () => {
    localStorage.setItem(key, JSON.stringify({ other: { video: { x: 1 } } }));
    desktop.addWindow("matrix-window", { x: 300, y: 150, width: 1203, height: 900 });
    const window = new WindowHandle("matrix-window");
    await saveWorkstationWindowBounds(window, "matrix", " p1 ");
    const layout = JSON.parse(localStorage.getItem(key) ?? "{}");
    expect(layout.other).toEqual({ video: { x: 1 } });
    // 1203 / 1.5 = 802 exactly; 150 / 1.5 = 100
    expect(layout.p1.matrix).toMatchObject({ windowId: "matrix", x: 200, y: 100, width: 802, height: 600, visible: true });

    setLayoutSavingPaused("p1", "matrix", true);
    desktop.windows.get("matrix-window")!.x = 0;
    await saveWorkstationWindowBounds(window, "matrix", "p1");
    expect(JSON.parse(localStorage.getItem(key) ?? "{}").p1.matrix.x).toBe(200);
    setLayoutSavingPaused("p1", "matrix", false);
    await saveWorkstationWindowBounds(window, "matrix", "p1");
    expect(JSON.parse(localStorage.getItem(key) ?? "{}").p1.matrix.x).toBe(0);
  });

  // Regression: the pause lived only in the page that set it, while a window's moves are saved by
  // the page that opened it, so moves made while building overwrote the tagging place.
  it("holds a pause set by another page, and ignores one left behind for half a day", async () => {
    desktop.addWindow("matrix-window", { x: 300, y: 150, width: 1200, height: 900 });
    const window = new WindowHandle("matrix-window");
    localStorage.setItem("korvi.workstation.layoutSavingPaused", JSON.stringify({ "p1:matrix": new Date().toISOString() }));
    expect(isLayoutSavingPaused("p1", "matrix")).toBe(true);
    await saveWorkstationWindowBounds(window, "matrix", "p1");
    expect(localStorage.getItem(key)).toBeNull();
    localStorage.setItem(
      "korvi.workstation.layoutSavingPaused",
      JSON.stringify({ "p1:matrix": new Date(Date.now() - 13 * 3600 * 1000).toISOString() }),
    );
    await saveWorkstationWindowBounds(window, "matrix", "p1");
    expect(JSON.parse(localStorage.getItem(key) ?? "{}").p1.matrix.x).toBe(200);
    setLayoutSavingPaused("p1", "matrix", false);
    expect(localStorage.getItem("korvi.workstation.layoutSavingPaused")).toBeNull();
  });

  it("forgets a project, and nothing for an id of only spaces", () => {
    const layout = JSON.stringify({ p1: { video: {} }, " ": { video: {} }, p2: {} });
    localStorage.setItem(key, layout);
    forgetWorkstationLayout("   ");
    expect(localStorage.getItem(key)).toBe(layout);
    forgetWorkstationLayout(" p1 ");
    expect(Object.keys(JSON.parse(localStorage.getItem(key) ?? "{}"))).toEqual([" ", "p2"]);
  });
});
