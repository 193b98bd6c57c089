import { describe, expect, it } from "vitest";
import { fixtureTemplate } from "./testing/builderFixtures";
import { canSwitchModes, gridLevelOf, gridSizeOfLevel, startingMode, statusChip, templateWithGridLevel } from "./workflowWindowRules";

describe("grid levels", () => {
  it.each<[boolean, number, number]>([
    [false, 20, 0],
    [true, 8, 1],
    [true, 20, 6],
    [true, 32, 10],
    [true, 15, 4],
    [true, 25, 7],
    [true, 100, 10],
    [true, 1, 1],
  ])("gridVisible %s with size %s shows level %s", (visible, size, level) => {
    expect(gridLevelOf(visible, size)).toBe(level);
  });

  it.each<[number, number]>([
    [0, 8],
    [1, 8],
    [6, 20],
    [10, 32],
    [14, 32],
  ])("level %s has size %s", (level, size) => {
    expect(gridSizeOfLevel(level)).toBe(size);
  });

  it("shows the grid at 8 px from level 0 up, and hides it at 0 keeping its size", () => {
    const hidden = fixtureTemplate({ gridVisible: false, gridSize: 20 });
    expect(templateWithGridLevel(hidden, 1)).toMatchObject({ gridVisible: true, gridSize: 8 });
    expect(templateWithGridLevel(fixtureTemplate({ gridVisible: true, gridSize: 8 }), 0)).toMatchObject({
      gridVisible: false,
      gridSize: 8,
    });
    expect(templateWithGridLevel(hidden, 12)).toMatchObject({ gridVisible: true, gridSize: 32 });
  });
});

describe("status chip", () => {
  interface ChipInput {
    isLoading: boolean;
    error: string | null;
    isDirty: boolean;
    lastSavedAt: string | null;
  }
  const base: ChipInput = { isLoading: false, error: null, isDirty: false, lastSavedAt: null };
  it.each<[string, Partial<ChipInput>, string]>([
    ["loading wins over everything", { isLoading: true, error: "x", isDirty: true, lastSavedAt: "t" }, "workflowWindow.status.loading"],
    ["an error over dirty", { error: "x", isDirty: true, lastSavedAt: "t" }, "workflowWindow.status.needsAttention"],
    ["dirty over saved", { isDirty: true, lastSavedAt: "t" }, "workflowWindow.status.autosavePending"],
    ["saved", { lastSavedAt: "t" }, "workflowWindow.status.saved"],
    ["ready", {}, "workflowWindow.status.ready"],
  ])("%s", (_, fields, key) => {
    expect(statusChip({ ...base, ...fields }).key).toBe(key);
  });
});

describe("modes", () => {
  it.each<[string | null, boolean, boolean]>([
    ["p1", false, true],
    ["p1", true, false],
    [null, false, false],
    ["", false, false],
  ])("project %j with creation mode %s can switch: %s", (projectId, creation, can) => {
    expect(canSwitchModes(projectId, creation)).toBe(can);
  });

  it("starts a creation window as a builder whatever the address says", () => {
    expect(startingMode("preview", true)).toBe("builder");
    expect(startingMode("preview", false)).toBe("preview");
  });
});
