import { describe, expect, it } from "vitest";
import { computeBesidePlacement } from "./besidePlacement";
import { monitor } from "./testing/fakeDesktop";

describe("computeBesidePlacement", () => {
  it.each([
    [
      "main beside the workflow window goes left for want of room",
      monitor(1920, 1040),
      { x: 1201, y: 24, width: 680, height: 820 },
      [560, 760, "right"],
      { x: 625, y: 54, width: 560, height: 760 },
    ],
    [
      "the same at scale 1.5 from physical values",
      monitor(2880, 1560, { scaleFactor: 1.5 }),
      { x: 1801, y: 36, width: 1020, height: 1230 },
      [560, 760, "right"],
      { x: 625, y: 54, width: 560, height: 760 },
    ],
    [
      "a builder window beside main goes right for want of room",
      monitor(1920, 1040),
      { x: 0, y: 140, width: 560, height: 760 },
      [680, 820, "left"],
      { x: 576, y: 110, width: 680, height: 820 },
    ],
    [
      "narrowed to the room when neither side fits",
      monitor(1280, 680),
      { x: 300, y: 0, width: 600, height: 680 },
      [560, 760, "right"],
      { x: 916, y: 0, width: 364, height: 680 },
    ],
  ] as const)("%s", (_name, screen, anchor, [width, height, side], expected) => {
    expect(computeBesidePlacement(screen, anchor, width, height, side)).toEqual(expected);
  });
});
