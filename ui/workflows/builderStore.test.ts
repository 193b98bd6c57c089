import { describe, expect, it } from "vitest";
import { cleanButtonPatch, createBuilderStore, hasHotkeyConflict, type BuilderStore } from "./builderStore";
import type { DashboardButton, DashboardSection, DashboardTemplate } from "./dashboardRecords";
import { fixtureButton, fixtureSection, fixtureTemplate } from "./testing/builderFixtures";

function storeWith(
  buttons: DashboardButton[],
  sections: DashboardSection[] = [],
  template: DashboardTemplate = fixtureTemplate(),
): BuilderStore {
  const store = createBuilderStore();
  store.getState().loadTemplateState(template, buttons, sections);
  return store;
}

const button = (store: BuilderStore, id: string) => store.getState().buttons.find((item) => item.id === id)!;
const section = (store: BuilderStore, id: string) => store.getState().sections.find((item) => item.id === id)!;

describe("loading", () => {
  it("highlights the first button while nothing is selected, and is clean", () => {
    const store = storeWith([fixtureButton({ id: "a" }), fixtureButton({ id: "b" })]);
    expect(store.getState()).toMatchObject({ selectedItem: null, selectedButtonId: "a", isDirty: false, lastSavedAt: null });
    expect(storeWith([]).getState().selectedButtonId).toBeNull();
  });

  it("selects a section by clearing the highlighted button, and a button by both fields", () => {
    const store = storeWith([fixtureButton({ id: "a" })], [fixtureSection({ id: "s" })]);
    store.getState().selectSection("s");
    expect(store.getState()).toMatchObject({ selectedItem: { kind: "section", id: "s" }, selectedButtonId: null });
    store.getState().selectButton("a");
    expect(store.getState()).toMatchObject({ selectedItem: { kind: "button", id: "a" }, selectedButtonId: "a" });
  });
});

describe("moves and sizes", () => {
  it.each<[string, { gridVisible: boolean; gridSize: number }, [number, number], [number, number]]>([
    ["rounds to whole pixels without a grid", { gridVisible: false, gridSize: 20 }, [10.5, 33.4], [11, 33]],
    ["snaps to the visible grid, halves up", { gridVisible: true, gridSize: 20 }, [30, 49], [40, 40]],
    ["never goes left of the canvas", { gridVisible: false, gridSize: 20 }, [-30, -1], [0, 0]],
  ])("a button move %s", (_, grid, [x, y], expected) => {
    const store = storeWith([fixtureButton({ id: "a", x: 5, y: 5 })], [], fixtureTemplate(grid));
    store.getState().moveButton("a", x, y);
    expect([button(store, "a").x, button(store, "a").y]).toEqual(expected);
    expect(store.getState().isDirty).toBe(true);
  });

  it("puts a button into the first section holding its unsnapped corner, edges included", () => {
    const store = storeWith(
      [fixtureButton({ id: "a" })],
      [fixtureSection({ id: "s1", x: 100, y: 100, width: 200, height: 100 }), fixtureSection({ id: "s2", x: 100, y: 100, width: 400, height: 400 })],
      fixtureTemplate({ gridVisible: true, gridSize: 20 }),
    );
    store.getState().moveButton("a", 300, 200);
    expect(button(store, "a").sectionId).toBe("s1");
    // 301 snaps back to 300 but the unsnapped point lies outside the first section.
    store.getState().moveButton("a", 301, 150);
    expect(button(store, "a")).toMatchObject({ sectionId: "s2", x: 300 });
    store.getState().moveButton("a", 600, 150);
    expect(button(store, "a").sectionId).toBeNull();
  });

  it.each<[string, Partial<DashboardButton>, boolean, boolean]>([
    ["full lock", { isLocked: true }, false, false],
    ["position lock", { lockPosition: true }, false, true],
    ["resize lock", { lockResize: true }, true, false],
  ])("a button with %s: moved %s, resized %s", (_, locks, moves, resizes) => {
    const store = storeWith([fixtureButton({ id: "a", ...locks })]);
    store.getState().moveButton("a", 50, 50);
    store.getState().resizeButton("a", 200, 200);
    expect(button(store, "a").x === 50).toBe(moves);
    expect(button(store, "a").width === 200).toBe(resizes);
  });

  it.each<[string, boolean, [number, number], [number, number]]>([
    ["a section with the grid, below the minimum", true, [205, 95], [220, 140]],
    ["a section with the grid", true, [251, 171], [260, 180]],
    ["a section without the grid", false, [251.4, 171.6], [251, 172]],
  ])("%s resized to %j becomes %j", (_, gridVisible, [w, h], expected) => {
    const store = storeWith([], [fixtureSection({ id: "s" })], fixtureTemplate({ gridVisible, gridSize: 20 }));
    store.getState().resizeSection("s", w, h);
    expect([section(store, "s").width, section(store, "s").height]).toEqual(expected);
  });

  it("keeps a button at 16 px at least and rounds it, whatever the grid", () => {
    const store = storeWith([fixtureButton({ id: "a" })], [], fixtureTemplate({ gridVisible: true, gridSize: 20 }));
    store.getState().resizeButton("a", 10.4, 30.6);
    expect([button(store, "a").width, button(store, "a").height]).toEqual([16, 31]);
  });

  it("moves a section alone: its buttons stay", () => {
    const store = storeWith([fixtureButton({ id: "a", sectionId: "s", x: 10, y: 10 })], [fixtureSection({ id: "s" })]);
    store.getState().moveSection("s", 100, 100);
    expect(section(store, "s")).toMatchObject({ x: 100, y: 100 });
    expect(button(store, "a")).toMatchObject({ x: 10, y: 10, sectionId: "s" });
  });
});

describe("duplicates", () => {
  it.each<[number, number]>([
    [0, 1],
    [1, 1],
    [2.7, 2],
    [25, 20],
  ])("count %s makes %s copies", (count, made) => {
    const store = storeWith([fixtureButton({ id: "a" })]);
    store.getState().duplicateButton("a", count);
    expect(store.getState().buttons).toHaveLength(1 + made);
  });

  it("names, offsets and stacks copies above everything, without a hotkey, the last one selected", () => {
    const store = storeWith([fixtureButton({ id: "a", name: "Pass", x: 10, y: 10, zIndex: 7, hotkey: "p", sectionId: "s" })], [
      fixtureSection({ id: "s", zIndex: 9 }),
    ]);
    store.getState().duplicateButton("a", 3);
    const copies = store.getState().buttons.slice(1);
    expect(copies.map(({ name, x, y, zIndex, hotkey, sectionId }) => ({ name, x, y, zIndex, hotkey, sectionId }))).toEqual([
      { name: "Pass copy 1", x: 30, y: 30, zIndex: 10, hotkey: null, sectionId: "s" },
      { name: "Pass copy 2", x: 50, y: 50, zIndex: 11, hotkey: null, sectionId: "s" },
      { name: "Pass copy 3", x: 70, y: 70, zIndex: 12, hotkey: null, sectionId: "s" },
    ]);
    expect(store.getState().selectedItem).toEqual({ kind: "button", id: copies[2].id });
    store.getState().duplicateButton("a");
    expect(store.getState().buttons.at(-1)!.name).toBe("Pass copy");
  });

  it("copies a section with its buttons, remapping parents inside it and dropping others", () => {
    const store = storeWith(
      [
        fixtureButton({ id: "outside" }),
        fixtureButton({ id: "parent", sectionId: "s", x: 10, y: 10 }),
        fixtureButton({ id: "child", sectionId: "s", parentButtonId: "parent", hotkey: "k" }),
        fixtureButton({ id: "orphan", sectionId: "s", parentButtonId: "outside" }),
      ],
      [fixtureSection({ id: "s", name: "Zone", x: 0, y: 0, zIndex: 3 })],
    );
    store.getState().duplicateSection("s", 2);
    const { sections, buttons, selectedItem, selectedButtonId } = store.getState();
    expect(sections.slice(1).map(({ name, x, zIndex }) => ({ name, x, zIndex }))).toEqual([
      { name: "Zone copy 1", x: 24, zIndex: 4 },
      { name: "Zone copy 2", x: 48, zIndex: 8 },
    ]);
    const firstCopy = buttons.slice(4, 7);
    expect(firstCopy.map((item) => item.sectionId)).toEqual([sections[1].id, sections[1].id, sections[1].id]);
    expect(firstCopy[1].parentButtonId).toBe(firstCopy[0].id);
    expect(firstCopy[2].parentButtonId).toBeNull();
    expect(firstCopy.map((item) => [item.name, item.x, item.zIndex, item.hotkey])).toEqual([
      ["parent copy 1", 34, 5, null],
      ["child copy 1", 24, 6, null],
      ["orphan copy 1", 24, 7, null],
    ]);
    expect(buttons.slice(7)[1].parentButtonId).toBe(buttons[7].id);
    expect(selectedItem).toEqual({ kind: "section", id: sections[2].id });
    expect(selectedButtonId).toBeNull();
  });
});

describe("deletes", () => {
  it("detach the children of a deleted button and clear its selection", () => {
    const store = storeWith([fixtureButton({ id: "a" }), fixtureButton({ id: "b", parentButtonId: "a" })]);
    store.getState().selectButton("a");
    store.getState().deleteButton("a");
    expect(store.getState().buttons.map((item) => [item.id, item.parentButtonId])).toEqual([["b", null]]);
    expect(store.getState()).toMatchObject({ selectedButtonId: null, selectedItem: null });
  });

  it("leave the buttons of a deleted section where they are", () => {
    const store = storeWith([fixtureButton({ id: "a", sectionId: "s", x: 40 })], [fixtureSection({ id: "s" })]);
    store.getState().deleteSection("s");
    expect(store.getState().sections).toEqual([]);
    expect(button(store, "a")).toMatchObject({ sectionId: null, x: 40 });
  });

  it.each<[string, Partial<DashboardButton>, boolean]>([
    ["a fully locked button", { isLocked: true }, false],
    ["a button locked in place and size", { lockPosition: true, lockResize: true }, false],
    ["a button only locked in place", { lockPosition: true }, true],
  ])("%s can be duplicated and deleted: %s", (_, locks, allowed) => {
    const store = storeWith([fixtureButton({ id: "a", ...locks })]);
    store.getState().duplicateButton("a");
    expect(store.getState().buttons.length === 2).toBe(allowed);
    store.getState().deleteButton("a");
    expect(store.getState().buttons.some((item) => item.id === "a")).toBe(!allowed);
  });
});

describe("updates and stacking", () => {
  it("marks the store dirty for a missing button but changes none", () => {
    const store = storeWith([fixtureButton({ id: "a" })]);
    const before = store.getState().buttons;
    store.getState().updateButton("nope", { name: "x" });
    expect(store.getState().buttons).toEqual(before);
    expect(store.getState().isDirty).toBe(true);
  });

  // Regression: fractions and emptied fields reached the database, whose reader then refused
  // every save of the workflow.
  it.each<[Partial<DashboardButton>, Partial<DashboardButton>]>([
    [{ x: 10.5, width: 99.4 }, { x: 11, width: 99 }],
    [{ fontSize: 12.5 }, { fontSize: 13 }],
    [{ width: Number.NaN }, {}],
    [{ height: null as unknown as number }, {}],
    [{ opacity: Number.NaN, name: "A" }, { name: "A" }],
  ])("rounds or drops the whole-number fields of a patch %j", (patch, cleaned) => {
    expect(cleanButtonPatch(patch)).toEqual(cleaned);
    const store = storeWith([fixtureButton({ id: "a", x: 5, width: 100, height: 20, fontSize: 13 })]);
    store.getState().updateButton("a", patch);
    expect(button(store, "a")).toMatchObject({ x: 5, width: 100, height: 20, ...cleaned });
  });

  it("brings an item to the front over every other, its own zIndex counted", () => {
    const store = storeWith([fixtureButton({ id: "a", zIndex: 1 }), fixtureButton({ id: "b", zIndex: 1_700_000_000_000 })], [
      fixtureSection({ id: "s", zIndex: 5 }),
    ]);
    store.getState().bringButtonToFront("b");
    expect(button(store, "b").zIndex).toBe(1_700_000_000_001);
    store.getState().bringSectionToFront("s");
    expect(section(store, "s").zIndex).toBe(1_700_000_000_002);
    const revision = store.getState().revision;
    store.getState().bringButtonToFront("nope");
    expect(store.getState().revision).toBe(revision);
  });

  it.each<[string, (string | null)[], boolean]>([
    ["two equal hotkeys after trimming and case", ["x", "X "], true],
    ["a reserved key", ["w"], true],
    ["a reserved key with blanks", [" E "], true],
    ["different and empty hotkeys", ["x", "", null, "", "Shift+Q"], false],
  ])("finds a hotkey conflict with %s", (_, hotkeys, conflict) => {
    expect(hasHotkeyConflict(hotkeys.map((hotkey, index) => fixtureButton({ id: `b${index}`, hotkey })))).toBe(conflict);
  });
});
