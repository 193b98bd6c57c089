import { describe, expect, it } from "vitest";
import {
  clipDropPlaceholderHeight,
  clipDropSide,
  clipOrderAfterDrop,
  listDropIndicator,
  movingClipIds,
  nearestDropTarget,
  structureOrderAfterDrop,
  transformShift,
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

describe("the drop target under a dragged row", () => {
  const row = (id: string, type: string, top: number, transform = "none") => ({ id, type, box: { left: 0, top, width: 200, height: 26 }, transform });

  // A list dragged up onto the title card above it did not move: the card is drawn shifted down
  // into the list's place and the list is drawn under the pointer, so measured as drawn the list
  // was its own nearest target.
  it("takes the rows where they stand, not where a drag draws them", () => {
    const rows = [
      row("card", "title_card", 161, "matrix(1, 0, 0, 1, 0, 35)"),
      row("post", "list", 126, "matrix(1, 0, 0, 1, 0, -35)"),
      row("new", "list", 188),
    ];
    expect(nearestDropTarget({ x: 100, y: 139 }, rows)).toEqual({ id: "card", type: "title_card" });
    // Barely moved: the dragged row itself, which changes nothing.
    expect(nearestDropTarget({ x: 100, y: 172 }, [row("card", "title_card", 126), row("post", "list", 161, "matrix(1, 0, 0, 1, 0, -2)")])).toEqual({ id: "post", type: "list" });
    expect(nearestDropTarget({ x: 0, y: 0 }, [])).toBeNull();
  });

  it.each([
    ["none", { x: 0, y: 0 }],
    ["", { x: 0, y: 0 }],
    ["matrix(1, 0, 0, 1, 4, -35)", { x: 4, y: -35 }],
    ["matrix3d(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 12.5, 0, 1)", { x: 7, y: 12.5 }],
    ["translate3d(4px, -35px, 0)", { x: 4, y: -35 }],
    ["matrix(1, 0, 0)", { x: 0, y: 0 }],
  ])("reads the shift of %j", (transform, shift) => {
    expect(transformShift(transform)).toEqual(shift);
  });
});
