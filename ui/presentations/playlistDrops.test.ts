import { describe, expect, it } from "vitest";
import {
  clipDropPlaceholderHeight,
  clipDropSide,
  clipOrderAfterDrop,
  listDropIndicator,
  movingClipIds,
  structureOrderAfterDrop,
} from "./playlistDrops";

const clips = ["1", "2", "3", "4", "5", "6"];

describe("clip drops", () => {
  it.each([
    ["1 onto 6", "1", "6", ["2", "4", "6", "1", "3", "5"]],
    ["1 onto 2", "1", "2", ["2", "1", "3", "5", "4", "6"]],
    ["5 onto 2", "5", "2", ["1", "3", "5", "2", "4", "6"]],
    ["1 onto 3, one of its own", "1", "3", null],
    ["1 onto itself", "1", "1", null],
  ])("with 1, 3, 5 selected, dragging %s", (_name, active, target, order) => {
    const moving = movingClipIds(clips, ["5", "1", "3"], active);
    expect(clipOrderAfterDrop(clips, moving, active, target)).toEqual(order);
  });

  it("an unselected clip moves alone", () => {
    expect(movingClipIds(clips, ["1", "3"], "4")).toEqual(["4"]);
    expect(clipOrderAfterDrop(clips, ["4"], "4", "1")).toEqual(["4", "1", "2", "3", "5", "6"]);
  });

  it.each([
    ["2", "4", "after"],
    ["4", "2", "before"],
    ["2", "2", null],
    ["2", "ghost", null],
  ])("dragging %s over %s shows the band %s", (active, over, side) => {
    expect(clipDropSide(clips, active, over)).toBe(side);
  });

  it.each([
    [1, 32],
    [2, 64],
    [5, 96],
  ])("the band for %s clips is %s pixels", (count, height) => {
    expect(clipDropPlaceholderHeight(count)).toBe(height);
  });
});

describe("structure drops", () => {
  const structure = ["A", "T1", "B", "T2", "C"];

  it.each([
    ["A onto B", "A", "B", ["T1", "B", "A", "T2", "C"]],
    ["C onto T1, a card", "C", "T1", ["A", "C", "T1", "B", "T2"]],
    ["T2 onto A", "T2", "A", ["T2", "A", "T1", "B", "C"]],
    ["A onto itself", "A", "A", null],
  ])("%s", (_name, dragged, target, order) => {
    expect(structureOrderAfterDrop(structure, dragged, target)).toEqual(order);
  });

  it.each([
    ["A", "C", { listId: "C", placement: "after" }],
    ["C", "B", { listId: "B", placement: "before" }],
    ["B", "B", null],
  ])("list %s over list %s shows %o", (active, over, indicator) => {
    expect(listDropIndicator(["A", "B", "C"], active, over)).toEqual(indicator);
  });
});
