import { describe, expect, it } from "vitest";
import { fittedFontSize } from "./captionFit";

describe("fittedFontSize", () => {
  it.each<[string, number, number, number, number]>([
    ["a caption that fits keeps its size", 13, 70, 76, 13],
    // Cut with an ellipsis although its whole-pixel width matched its room.
    ["a caption a fraction of a pixel too wide shrinks", 13, 80.4, 80, 12.5],
    // "DRIVE (G)" on a new 100 x 20 button: 86 px of caption in the 76 px between the margins.
    ["a caption a little too wide shrinks to fit", 13, 86, 76, 11],
    ["a long caption stops at the floor and keeps its ellipsis", 13, 300, 76, 8],
    ["a size below the floor is never raised", 6, 90, 76, 6],
    ["nothing measured (hidden, not laid out) changes nothing", 13, 0, 0, 13],
  ])("%s", (_, fontSize, contentWidth, availableWidth, expected) => {
    expect(fittedFontSize(fontSize, contentWidth, availableWidth)).toBe(expected);
  });

  it("gives a size at which the measured caption fits, above the floor", () => {
    for (const contentWidth of [77, 90, 110, 120]) {
      const size = fittedFontSize(13, contentWidth, 76);
      expect((contentWidth * size) / 13).toBeLessThanOrEqual(76);
    }
  });
});
