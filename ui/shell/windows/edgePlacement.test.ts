import { describe, expect, it } from "vitest";
import { roundHalfUp } from "./geometry";
import { computeEdgePlacement } from "./edgePlacement";
import { monitor } from "./testing/fakeDesktop";

describe("computeEdgePlacement", () => {
  it.each([
    ["left", 1920, 1040, 1, { x: 0, y: 140, width: 560, height: 760 }],
    ["right", 1920, 1040, 1, { x: 1360, y: 140, width: 560, height: 760 }],
    ["left", 1920, 1040, 1.5, { x: 0, y: 140, width: 560, height: 760 }],
    ["right", 1920, 1040, 1.5, { x: 1360, y: 140, width: 560, height: 760 }],
    ["left", 1366, 728, 1, { x: 0, y: 0, width: 560, height: 728 }],
  ] as const)("%s edge of %s x %s at scale %s", (edge, width, height, scale, expected) => {
    const screen = monitor(width * scale, height * scale, { scaleFactor: scale });
    expect(computeEdgePlacement(screen, edge, 560, 760)).toEqual(expected);
  });

  it("keeps at least 80 x 80 on a tiny work area", () => {
    expect(computeEdgePlacement(monitor(60, 50), "right", 560, 760)).toEqual({ x: 0, y: 0, width: 80, height: 80 });
  });
});

describe("roundHalfUp", () => {
  it.each([
    [2.5, 3],
    [-2.5, -2],
    [-2.6, -3],
    [0.49, 0],
  ])("%s gives %s", (value, expected) => {
    expect(roundHalfUp(value)).toBe(expected);
  });
});
