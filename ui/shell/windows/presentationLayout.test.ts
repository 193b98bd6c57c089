import { describe, expect, it } from "vitest";
import { monitor } from "./testing/fakeDesktop";
import { computePresentationPlacement, usablePresentationLayout } from "./presentationLayout";

describe("computePresentationPlacement", () => {
  it.each([1, 1.5])("places the editor and the video side by side at scale %s", (scale) => {
    const cases: [number, number, number[], number[]][] = [
      [1920, 1040, [24, 93, 861, 853], [901, 93, 995, 853]],
      [1366, 728, [24, 72, 640, 585], [680, 72, 662, 585]],
      [1280, 680, [24, 68, 640, 544], [680, 68, 576, 544]],
    ];
    for (const [width, height, [px, py, pw, ph], [vx, vy, vw, vh]] of cases) {
      const placement = computePresentationPlacement(monitor(width * scale, height * scale, { scaleFactor: scale }));
      expect(placement.presentation).toMatchObject({ x: px, y: py, width: pw, height: ph, displayId: "screen" });
      expect(placement.video).toMatchObject({ x: vx, y: vy, width: vw, height: vh });
    }
  });

  it("names an unnamed monitor by its physical position", () => {
    const unnamed = { ...monitor(1920, 1040, { x: 1920 }), name: null };
    expect(computePresentationPlacement(unnamed).video.displayId).toBe("1920:0");
  });
});

describe("usablePresentationLayout", () => {
  const screen = [monitor(1920, 1040)];
  const presentation = { windowId: "presentation", x: 0, y: 0, width: 800, height: 600 };
  const video = { windowId: "video", x: 900, y: 0, width: 800, height: 600 };

  it.each([
    ["both entries apart on a monitor", { presentation, video }, screen, true],
    ["only one entry", { presentation }, screen, false],
    ["entries overlapping by 120 x 120", { presentation, video: { ...video, x: 680 } }, screen, false],
    ["entries overlapping by 119 wide", { presentation, video: { ...video, x: 681 } }, screen, true],
    ["an entry narrower than 120", { presentation, video: { ...video, width: 119 } }, screen, false],
    ["an entry off every monitor", { presentation, video: { ...video, x: 1801 } }, screen, false],
    ["monitors that cannot be listed", { presentation, video: { ...video, x: 5000 } }, null, true],
    ["a record that is not an object", [presentation, video], screen, false],
  ])("%s", (_name, stored, monitors, usable) => {
    expect(usablePresentationLayout(stored, monitors) !== null).toBe(usable);
  });
});
