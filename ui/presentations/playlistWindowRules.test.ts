import { beforeEach, describe, expect, it } from "vitest";
import {
  clickedClipSelection,
  formatClockDuration,
  playlistColumnWidthsKey,
  playlistTableWidth,
  readPlaylistColumnWidths,
  readableTextColor,
  resizedColumnWidth,
} from "./playlistWindowRules";

beforeEach(() => localStorage.clear());

describe("column widths", () => {
  it("default to a 946 pixel table", () => {
    expect(playlistTableWidth(readPlaylistColumnWidths())).toBe(946);
  });

  it.each([
    ["not JSON", "{", { order: 48, notes: 170 }],
    ["below the minimums", JSON.stringify({ order: 10, notes: 0 }), { order: 42, notes: 140 }],
    ["not numbers", JSON.stringify({ order: "wide", notes: null, edit: 80 }), { order: 48, notes: 170, edit: 80 }],
  ])("stored %s read as their rule says", (_name, text, expected) => {
    localStorage.setItem(playlistColumnWidthsKey, text);
    expect(readPlaylistColumnWidths()).toMatchObject(expected);
  });

  it("a drag narrower than the minimum stops there", () => {
    expect(resizedColumnWidth("notes", 170, 500, 300)).toBe(140);
    expect(resizedColumnWidth("notes", 170, 500, 520.6)).toBe(191);
  });
});

describe("text and durations", () => {
  it.each([
    ["#facc15", "#0f172a"],
    ["#2563EB", "#ffffff"],
    ["#fff", "#f8fafc"],
    ["blue", "#f8fafc"],
  ])("text on %s is %s", (background, color) => {
    expect(readableTextColor(background)).toBe(color);
  });

  it.each([
    [0, "00:00:00"],
    [59.5, "00:01:00"],
    [3725, "01:02:05"],
    [-4, "00:00:00"],
    [Number.NaN, "00:00:00"],
  ])("%s seconds read %s", (seconds, text) => {
    expect(formatClockDuration(seconds)).toBe(text);
  });
});

describe("selecting clips", () => {
  const clips = ["a", "b", "c", "d", "e"];
  const plain = { shiftKey: false, toggleKey: false };

  it.each([
    ["a plain click", { selectedClipIds: ["a", "b"], anchorClipId: "a" }, "c", plain, ["c"], "c", true],
    ["Shift from the anchor", { selectedClipIds: ["d"], anchorClipId: "d" }, "b", { shiftKey: true, toggleKey: false }, ["b", "c", "d"], "d", false],
    ["Shift after the anchor left the list", { selectedClipIds: [], anchorClipId: "gone" }, "b", { shiftKey: true, toggleKey: false }, ["b"], "b", true],
    ["Ctrl adding", { selectedClipIds: ["a"], anchorClipId: "a" }, "c", { shiftKey: false, toggleKey: true }, ["a", "c"], "c", false],
    ["Ctrl taking out", { selectedClipIds: ["a", "c"], anchorClipId: "a" }, "a", { shiftKey: false, toggleKey: true }, ["c"], "a", false],
  ])("%s", (_name, selection, clicked, click, selected, anchor, plays) => {
    expect(clickedClipSelection(clips, selection, clicked, click)).toEqual({
      selectedClipIds: selected,
      anchorClipId: anchor,
      playFromClip: plays,
    });
  });
});
