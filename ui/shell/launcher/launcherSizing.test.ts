import { describe, expect, it } from "vitest";
import { monitor } from "../windows/testing/fakeDesktop";
import { computeWorkspaceSizing, fitWorkspaceHeight, measureFromRects } from "./launcherSizing";

function workArea(width: number, height: number, scaleFactor = 1) {
  return monitor(width, height, { scaleFactor });
}

describe("workspace sizing", () => {
  it.each([
    // work area, scale -> start and maximum (logical)
    [1920, 1040, 1, { startWidth: 1190, startHeight: 760, maxWidth: 1248, maxHeight: 760 }],
    [2560, 1400, 1, { startWidth: 1587, startHeight: 784, maxWidth: 1600, maxHeight: 840 }],
    [3840, 2100, 1.5, { startWidth: 1587, startHeight: 784, maxWidth: 1600, maxHeight: 840 }],
    // Taller than the work area: the minimum wins.
    [1366, 728, 1, { startWidth: 1100, startHeight: 760, maxWidth: 1100, maxHeight: 760 }],
    [3840, 2160, 1, { startWidth: 1600, startHeight: 900, maxWidth: 1600, maxHeight: 900 }],
    // A missing scale factor counts as 1.
    [1920, 1040, 0, { startWidth: 1190, startHeight: 760, maxWidth: 1248, maxHeight: 760 }],
  ])("work area %d x %d at scale %d", (width, height, scale, expected) => {
    expect(computeWorkspaceSizing(workArea(width, height, scale))).toEqual(expected);
  });

  it.each([
    // footer bottom edge -> final height, on 2560 x 1400 (start 784, maximum 840)
    [782, 830],
    [860, 840],
    [700, 784],
    [735.2, 784],
    [790.4, 839],
  ])("a footer ending at %d gives the height %d", (footerBottom, height) => {
    const sizing = computeWorkspaceSizing(workArea(2560, 1400));
    expect(fitWorkspaceHeight(sizing, measureFromRects(600, { top: footerBottom - 24, bottom: footerBottom }, 784))).toBe(height);
  });

  it("keeps 760 on 1920 x 1040 whatever the footer measures, and the start height without a measurement", () => {
    const sizing = computeWorkspaceSizing(workArea(1920, 1040));
    for (const bottom of [300, 760, 1200]) {
      expect(fitWorkspaceHeight(sizing, measureFromRects(0, { top: bottom - 24, bottom }, 760))).toBe(760);
    }
    expect(fitWorkspaceHeight(computeWorkspaceSizing(workArea(2560, 1400)), null)).toBe(784);
  });

  it("rounds the measurement outwards and takes the content's scroll height when it is taller", () => {
    expect(measureFromRects(900.2, { top: 757.6, bottom: 781.6 }, 784)).toEqual({
      contentHeight: 901,
      footerBottom: 782,
      footerTop: 757,
      requiredHeight: 830,
      windowHeight: 784,
    });
  });
});
