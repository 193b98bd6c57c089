import { beforeEach, describe, expect, it } from "vitest";
import { normalizeRegisterItem, type RegisterItem } from "./registerFeedStore";
import {
  afterDelete,
  arrowTargetIndex,
  clickRow,
  deleteTarget,
  descriptorChips,
  emptyGestureMemory,
  formatRegisterTime,
  navigationTargetIndex,
  placeAnchoredPopover,
  pressRow,
  readRegisterFeedColumnWidths,
  registerExportContext,
  registerFeedColumnWidthsKey,
  resizedColumnWidth,
  sameRegisterContent,
  selectionAfterSnapshot,
  shownRegisters,
  undoTarget,
  withCategory,
  withoutDescriptorAt,
  type RowGestureMemory,
} from "./registerFeedWindowRules";
import { registerExportClip } from "./registerFeedStore";

const defaults = { projectId: "p1", workflowId: "w1", videoPath: "/v.mp4" };

function register(sequence: number, fields: Partial<RegisterItem> = {}): RegisterItem {
  return normalizeRegisterItem(
    { id: `r${sequence}`, sequence, createdAt: new Date(Date.UTC(2026, 0, 1, 0, 0, sequence)).toISOString(), timestampSeconds: sequence * 10, preClickTime: 5, postClickTime: 5, ...fields },
    defaults,
  );
}

const twentyFive = Array.from({ length: 25 }, (_, index) => register(index + 1));

describe("shown rows", () => {
  it.each<[string, "newest-first" | "oldest-first", 5 | 10 | "all", number[]]>([
    ["newest first, limit 10", "newest-first", 10, [25, 24, 23, 22, 21, 20, 19, 18, 17, 16]],
    ["oldest first, limit 10", "oldest-first", 10, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]],
    ["all", "newest-first", "all", Array.from({ length: 25 }, (_, index) => 25 - index)],
  ])("%s", (_name, order, limit, sequences) => {
    // Stored order is shuffled: the sort by sequence comes before the limit.
    const stored = [...twentyFive].sort((a, b) => (a.sequence * 7) % 25 - (b.sequence * 7) % 25);
    expect(shownRegisters(stored, order, limit).map((row) => row.sequence)).toEqual(sequences);
  });

  it.each<[number | null, string]>([
    [null, "--:--"],
    [75.9, "01:15"],
    [3725, "1:02:05"],
    [-4, "00:00"],
    [59.99, "00:59"],
  ])("formats %s as %s", (seconds, text) => {
    expect(formatRegisterTime(seconds)).toBe(text);
  });
});

describe("key and navigation indexes", () => {
  it.each<[string, "ArrowDown" | "ArrowUp", number, number, number]>([
    ["down from not shown selects the second row", "ArrowDown", -1, 10, 1],
    ["down from not shown with one row", "ArrowDown", -1, 1, 0],
    ["down from the last stays", "ArrowDown", 9, 10, 9],
    ["down moves one", "ArrowDown", 3, 10, 4],
    ["up from not shown selects the first", "ArrowUp", -1, 10, 0],
    ["up from the first stays", "ArrowUp", 0, 10, 0],
    ["up moves one", "ArrowUp", 5, 10, 4],
  ])("%s", (_name, key, position, count, expected) => {
    expect(arrowTargetIndex(key, position, count)).toBe(expected);
  });

  it.each<[string, number, number, number]>([
    ["replay", 4, 10, 4],
    ["replay", -1, 10, 0],
    ["previous", 4, 10, 3],
    ["previous", 0, 10, 0],
    ["previous", -1, 10, 0],
    ["next", 4, 10, 5],
    ["next", 9, 10, 9],
    ["next", -1, 10, 1],
  ])("%s from %i of %i reviews %i", (direction, position, count, expected) => {
    expect(navigationTargetIndex(direction, position, count)).toBe(expected);
  });
});

describe("undo and delete targets", () => {
  it("undoes the latest creation time whatever the selection; equal times go to the higher sequence", () => {
    const same = "2026-01-01T10:00:00.000Z";
    const items = [register(3, { createdAt: same }), register(7, { createdAt: same }), register(5, { createdAt: "2026-01-01T09:00:00.000Z" })];
    expect(undoTarget(items)?.id).toBe("r7");
    // Times compare as times, not as texts.
    const offsets = [register(1, { createdAt: "2026-01-01T10:00:00.000+02:00" }), register(2, { createdAt: "2026-01-01T09:00:00.000Z" })];
    expect(undoTarget(offsets)?.id).toBe("r2");
    expect(undoTarget([])).toBeNull();
  });

  it("deletes the selected register, else the first shown row, and selects the first remaining in stored order", () => {
    const items = [register(3), register(1), register(2)];
    const rows = shownRegisters(items, "newest-first", 10);
    expect(deleteTarget("r1", items, rows)).toBe("r1");
    expect(deleteTarget(null, items, rows)).toBe("r3");
    expect(deleteTarget("r1", items, [])).toBeNull();
    expect(afterDelete(items, "r1", ["r1"])).toEqual({ items: [items[0], items[2]], selectedId: "r3" });
    expect(afterDelete(items, "r2", ["r1"]).selectedId).toBe("r2");
    expect(afterDelete([items[0]], "r3", ["r3"])).toEqual({ items: [], selectedId: null });
  });

  it("follows a snapshot's active register, else keeps the selection, else the first", () => {
    const items = [register(2), register(1)];
    expect(selectionAfterSnapshot({ items, activeItemId: "r1" }, "r2")).toBe("r1");
    expect(selectionAfterSnapshot({ items, activeItemId: null }, "r1")).toBe("r1");
    expect(selectionAfterSnapshot({ items, activeItemId: null }, "gone")).toBe("r2");
    expect(selectionAfterSnapshot({ items: [], activeItemId: null }, "r1")).toBeNull();
  });
});

describe("edits", () => {
  it("gives a new category its clip rolls, clamped", () => {
    const edited = withCategory(register(1), { id: "c2", name: "Drive", color: "#f00", preClickTime: 200, postClickTime: Number.NaN }, "now");
    expect(edited).toMatchObject({ categoryId: "c2", categoryName: "Drive", categoryColor: "#f00", preClickTime: 120, postClickTime: 0, updatedAt: "now" });
  });

  // Descriptor names out of line with their ids: a deleted button left an id without a name, and
  // removing a chip by position removed another descriptor's id.
  it("pairs names with ids and removes both of one chip", () => {
    const options = [{ id: "drive", name: "Drive", color: "#fff" }];
    const item = register(3, { descriptorIds: ["press", "drive"], descriptorNames: ["Drive"] });
    expect(descriptorChips(item, options)).toEqual([
      { id: "press", name: "Descriptor" },
      { id: "drive", name: "Drive" },
    ]);
    const withoutDrive = withoutDescriptorAt(item, 1, options, "now");
    expect([withoutDrive.descriptorIds, withoutDrive.descriptorNames]).toEqual([["press"], ["Descriptor"]]);
    const withoutPress = withoutDescriptorAt(item, 0, options, "now");
    expect([withoutPress.descriptorIds, withoutPress.descriptorNames]).toEqual([["drive"], ["Drive"]]);
    // Lists in line are removed by position.
    const aligned = register(4, { descriptorIds: ["a", "b"], descriptorNames: ["Left", "Right"] });
    expect(withoutDescriptorAt(aligned, 0, [], "now")).toMatchObject({ descriptorIds: ["b"], descriptorNames: ["Right"] });
  });

  it("names the export's presentation and list", () => {
    const item = register(4, { categoryName: "Drive" });
    const clip = registerExportClip(item)!;
    expect(clip).toMatchObject({ clipId: "register-export-r4", clipName: "Drive #4", orderIndex: 4 });
    const oneOff = registerExportContext(item, clip, null, "now");
    expect(oneOff).toMatchObject({
      listId: null,
      presentation: { presentationId: "register-feed-export-r4", name: "Register Feed Export", projectId: "p1", clips: [clip], lists: [] },
    });
    const list = (listId: string, clipIds: string[]) => ({ listId, presentationId: "x", name: listId, orderIndex: 0, clipIds, items: [] });
    const active = { ...oneOff.presentation, presentationId: "x", activeListId: "l1", lists: [list("l1", []), list("l2", [clip.clipId])] };
    expect(registerExportContext(item, clip, active, "now").listId).toBe("l2");
    expect(registerExportContext(item, clip, { ...active, lists: [list("l1", [])] }, "now").listId).toBe("l1");
  });
});

// A row is drawn again only when its register's content differs: a change taken for no change
// would leave a stale row (and a play button reviewing the old clip).
describe("register content", () => {
  const base = register(3, { descriptorIds: ["d1", "d2"], descriptorNames: ["Left", "Zone"], notes: "late" });
  it.each<[string, Partial<RegisterItem>]>([
    ["pre roll", { preClickTime: 6 }],
    ["time", { timestampSeconds: null }],
    ["a descriptor id", { descriptorIds: ["d1", "d3"] }],
    ["one descriptor fewer", { descriptorNames: ["Left"] }],
    ["notes", { notes: "" }],
    ["recording", { isRecording: true }],
    ["category colour", { categoryColor: "#000000" }],
  ])("sees a change of %s", (_name, change) => {
    expect(sameRegisterContent(base, { ...base, ...change })).toBe(false);
  });

  it("takes a copy with copied lists and a new write's stamp as the same, and a field more as a change", () => {
    const rewritten = { ...base, descriptorIds: [...base.descriptorIds], descriptorNames: [...base.descriptorNames], updatedAt: "2026-02-01T00:00:00.000Z" };
    expect(sameRegisterContent(base, rewritten)).toBe(true);
    expect(sameRegisterContent(base, { ...base, extra: 1 } as RegisterItem)).toBe(false);
  });
});

describe("column widths", () => {
  beforeEach(() => localStorage.clear());

  it.each<[string, string | null, Record<string, number>]>([
    ["nothing stored", null, { sequence: 48, play: 44, time: 84, category: 160, descriptors: 220, notes: 180 }],
    ["unreadable text", "{", { category: 160 }],
    ["a width under the minimum", JSON.stringify({ category: 10 }), { category: 120 }],
    ["a text value", JSON.stringify({ category: "300" }), { category: 160 }],
    ["a stored width", JSON.stringify({ notes: 333.5 }), { notes: 333.5, descriptors: 220 }],
  ])("%s", (_name, stored, expected) => {
    if (stored !== null) localStorage.setItem(registerFeedColumnWidthsKey, stored);
    expect(readRegisterFeedColumnWidths()).toMatchObject(expected);
  });

  it("resizes from the press by the mouse movement, rounded, never under the minimum", () => {
    expect(resizedColumnWidth("category", 160, 100, 140.6)).toBe(201);
    expect(resizedColumnWidth("category", 160, 100, 0)).toBe(120);
  });
});

describe("popover placement", () => {
  const anchor = (left: number, top: number) => ({ left, right: left + 100, top, bottom: top + 30, width: 100, height: 30 });
  const place = (a: ReturnType<typeof anchor>, viewportWidth = 800, viewportHeight = 600) =>
    placeAnchoredPopover(a, { width: 256, maxHeight: 220, margin: 8, offset: 4, viewportWidth, viewportHeight });

  it.each<[string, ReturnType<typeof anchor>, { left: number; top: number }]>([
    ["below when it fits", anchor(100.4, 100), { left: 100, top: 134 }],
    ["above when it does not", anchor(100, 400), { left: 100, top: 176 }],
    ["kept off the right edge", anchor(700, 100), { left: 536, top: 134 }],
    ["kept off the left edge", anchor(-20, 100), { left: 8, top: 134 }],
    ["at the margin when above would leave the top", anchor(100, 150.2), { left: 100, top: 184 }],
  ])("%s", (_name, a, expected) => {
    expect(place(a)).toEqual(expected);
  });

  it("never above the margin", () => {
    expect(place(anchor(100, 100), 800, 300)).toEqual({ left: 100, top: 8 });
  });
});

describe("row gestures", () => {
  const run = (steps: [kind: "press" | "click", row: string, at: number, detail?: number][]) => {
    let memory: RowGestureMemory = emptyGestureMemory;
    const outcomes: string[] = [];
    for (const [kind, row, at, detail = 1] of steps) {
      if (kind === "press") {
        const result = pressRow(memory, row, at);
        memory = result.memory;
        if (result.open) outcomes.push(`open ${row}`);
      } else {
        const result = clickRow(memory, row, at, detail);
        memory = result.memory;
        outcomes.push(`${result.action} ${row}`);
      }
    }
    return outcomes;
  };

  it.each<[string, Parameters<typeof run>[0], string[]]>([
    ["one click selects", [["press", "a", 0], ["click", "a", 80]], ["select a"]],
    [
      "a quick second press opens, and its click is ignored",
      [["press", "a", 0], ["click", "a", 80], ["press", "a", 300], ["click", "a", 380, 2]],
      ["select a", "open a", "ignore a"],
    ],
    ["a slow second press selects again", [["press", "a", 0], ["click", "a", 80], ["press", "a", 700], ["click", "a", 780]], ["select a", "select a"]],
    ["presses on two rows select both", [["press", "a", 0], ["click", "a", 50], ["press", "b", 200], ["click", "b", 250]], ["select a", "select b"]],
    ["a click counted twice opens", [["click", "a", 0, 2]], ["open a"]],
    ["two clicks within 500 ms open", [["click", "a", 0], ["click", "a", 450]], ["select a", "open a"]],
    ["the ignore mark lasts 250 ms", [["press", "a", 0], ["press", "a", 100], ["click", "a", 400]], ["open a", "select a"]],
  ])("%s", (_name, steps, outcomes) => {
    expect(run(steps)).toEqual(outcomes);
  });
});
