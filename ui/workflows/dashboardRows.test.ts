import { describe, expect, it } from "vitest";
import { buttonColumns, dashboardButtonFromRow, dashboardSectionFromRow, dashboardTemplateFromRow, flagFromColumn, sectionColumns, type DashboardButtonRow } from "./dashboardRows";

function buttonRow(overrides: Partial<DashboardButtonRow> = {}): DashboardButtonRow {
  const row = Object.fromEntries(buttonColumns.map((column) => [column, null])) as DashboardButtonRow;
  return { ...row, id: "b", template_id: "t", name: "OFFENSE", type: "category", pre_roll: 5, post_roll: 5, ...overrides };
}

describe("dashboard row mapping", () => {
  it.each([
    [1, true],
    [0, false],
    [2, false],
    [null, false],
    ["1", false],
    [true, false],
  ])("a stored flag %j reads as %s", (stored, expected) => {
    expect(flagFromColumn(stored)).toBe(expected);
    expect(dashboardButtonFromRow(buttonRow({ show_hotkey: stored })).showHotkey).toBe(expected);
    expect(dashboardTemplateFromRow({ grid_visible: stored } as never).gridVisible).toBe(expected);
  });

  it.each([
    [4, 4, 5, 5],
    [4, 6, 4, 6],
    [150, 3, 120, 3],
    [Number.NaN, 200, 5, 120],
    [null, -3, 5, 0],
  ])("rolls %j and %j read as %j and %j", (pre, post, expectedPre, expectedPost) => {
    const button = dashboardButtonFromRow(buttonRow({ pre_roll: pre, post_roll: post }));
    expect([button.preRoll, button.postRoll]).toEqual([expectedPre, expectedPost]);
  });

  it("null columns read as their defaults and optional texts stay null", () => {
    const button = dashboardButtonFromRow(buttonRow());
    expect(button).toMatchObject({
      notes: "",
      fontFamily: "system-ui",
      fontStyle: "normal",
      textColor: "#ffffff",
      textAlign: "center",
      runtimeAction: "default",
      visibilityCondition: "always",
      sectionId: null,
      parentButtonId: null,
      imagePath: null,
      hotkey: null,
      actionTargetId: null,
      visibilitySourceId: null,
    });
    const section = dashboardSectionFromRow(Object.fromEntries(sectionColumns.map((c) => [c, null])) as never);
    expect(section.notes).toBe("");
  });
});
