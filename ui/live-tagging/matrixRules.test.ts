import { describe, expect, it } from "vitest";
import type { RegisterItem } from "./registerFeedStore";
import {
  categoryColumnWidth,
  categoryTextColor,
  descriptorColumnWidth,
  formatShortDate,
  matchingRegisters,
  matrixCategories,
  matrixCounts,
  matrixDescriptors,
  matrixHeaderHeight,
  matrixMenuPosition,
  matrixNavigationIndex,
  matrixSubmenuPosition,
  registerRollSeconds,
} from "./matrixRules";

function register(fields: Partial<RegisterItem>): RegisterItem {
  return {
    id: "r",
    sequence: 1,
    categoryId: null,
    categoryName: null,
    categoryColor: null,
    descriptorIds: [],
    descriptorNames: [],
    notes: "",
    timestampSeconds: 30,
    preClickTime: 5,
    postClickTime: 5,
    createdAt: "2026-01-01T00:00:00.000Z",
    updatedAt: "2026-01-01T00:00:00.000Z",
    projectId: "p1",
    workflowId: null,
    videoPath: null,
    source: "runtime",
    isRecording: false,
    ...fields,
  };
}

// Stored newest first, as the feed keeps them.
const fourRegisters = [
  register({ id: "r4", sequence: 4, descriptorIds: ["x"], descriptorNames: ["x"] }),
  register({ id: "r3", sequence: 3, categoryId: "B", categoryName: "B" }),
  register({ id: "r2", sequence: 2, categoryId: "A", categoryName: "A", descriptorIds: ["x"], descriptorNames: ["x"] }),
  register({ id: "r1", sequence: 1, categoryId: "A", categoryName: "A", descriptorIds: ["x", "y"], descriptorNames: ["x", "y"] }),
];

describe("matrix rows, columns and counts", () => {
  const categories = matrixCategories(fourRegisters, "No category", "en");
  const descriptors = matrixDescriptors(fourRegisters, [], "en");
  const counts = matrixCounts(fourRegisters, categories, descriptors);

  it("gives rows A and B and columns x and y", () => {
    expect(categories.map((row) => row.id)).toEqual(["A", "B"]);
    expect(descriptors.map((column) => column.id)).toEqual(["x", "y"]);
  });

  it.each([
    ["cell A/x", () => counts.cell("A", "x"), 2],
    ["cell A/y", () => counts.cell("A", "y"), 1],
    ["cell B/x", () => counts.cell("B", "x"), 0],
    ["cell B/y", () => counts.cell("B", "y"), 0],
    ["row A", () => counts.rowTotal("A"), 3],
    ["row B", () => counts.rowTotal("B"), 0],
    ["column x", () => counts.columnTotal("x"), 2],
    ["column y", () => counts.columnTotal("y"), 1],
  ])("%s counts", (_name, count, expected) => {
    expect(count()).toBe(expected);
  });

  it.each([
    ["row total of B", "B", null, ["r3"]],
    ["column total of x, the register without a category too", null, "x", ["r1", "r2", "r4"]],
    ["the corner", null, null, ["r1", "r2", "r3", "r4"]],
    ["cell A/x", "A", "x", ["r1", "r2"]],
  ])("%s lists its registers by sequence", (_name, categoryId, descriptorId, ids) => {
    expect(matchingRegisters(fourRegisters, categoryId, descriptorId).map((entry) => entry.id)).toEqual(ids);
  });

  it("names a row and a column after the oldest register carrying it", () => {
    const renamed = [
      register({ id: "new", sequence: 2, categoryId: "A", categoryName: "Renamed", descriptorIds: ["x"], descriptorNames: ["Later"] }),
      register({ id: "old", sequence: 1, categoryId: "A", categoryName: "First", descriptorIds: ["x"], descriptorNames: ["Earlier"] }),
    ];
    expect(matrixCategories(renamed, "No category")[0].name).toBe("First");
    expect(matrixDescriptors(renamed)[0].name).toBe("Earlier");
  });

  it("keeps two categories sharing a name as two rows", () => {
    const twins = [register({ id: "a", categoryId: "c1", categoryName: "Drive" }), register({ id: "b", categoryId: "c2", categoryName: "Drive" })];
    expect(matrixCategories(twins, "No category").map((row) => row.name)).toEqual(["Drive", "Drive"]);
  });

  // Fault: descriptor names out of line with their ids. The Press button was deleted, then Drive
  // added to a register holding press: ids [press, drive], names [Drive]. Naming by position put
  // Drive on the press column.
  it("names each column of drifted lists by its own id", () => {
    const drifted = [register({ id: "r3", categoryId: "A", categoryName: "A", descriptorIds: ["press", "drive"], descriptorNames: ["Drive"] })];
    const options = [{ id: "drive", name: "Drive", color: "#fff" }];
    const columns = matrixDescriptors(drifted, options, "en");
    expect(columns).toEqual([
      { id: "press", name: "Descriptor" },
      { id: "drive", name: "Drive" },
    ]);
  });
});

describe("grid widths", () => {
  it.each([
    [["Drive"], "8.09rem"],
    [["A".repeat(20)], "10.50rem"],
    [[], "8.09rem"],
  ])("category column of %j is %s", (names, width) => {
    expect(categoryColumnWidth(names)).toBe(width);
  });

  it.each([
    ["ab", "1.85rem"],
    ["Press", "2.05rem"],
    ["Transit", "2.35rem"],
    ["Transition", "2.65rem"],
  ])("descriptor column of %s is %s", (name, width) => {
    expect(descriptorColumnWidth(name)).toBe(width);
  });

  it.each([
    [["x"], "Total", "4.40rem"],
    [["x"], "Всего по строке", "6.25rem"],
    [["Transition"], "Total", "5.60rem"],
    [["x"], "Итого итого", "5.84rem"],
  ])("header height of %j with %s is %s: the Total text of the language counts", (names, total, height) => {
    expect(matrixHeaderHeight(names, total)).toBe(height);
  });
});

describe("categoryTextColor", () => {
  it.each([
    ["#FFFF00", "#0f172a"],
    ["#2563eb", "#ffffff"],
    ["red", "#f8fafc"],
    [null, "#f8fafc"],
    ["#fff", "#f8fafc"],
  ])("%s gives %s", (color, text) => {
    expect(categoryTextColor(color)).toBe(text);
  });
});

describe("menu placement", () => {
  it("keeps the menu inside the window", () => {
    expect(matrixMenuPosition({ right: 900, bottom: 60 }, { width: 940, height: 620 })).toEqual({ left: 580, top: 68 });
    expect(matrixMenuPosition({ right: 100, bottom: 60 }, { width: 940, height: 620 })).toEqual({ left: 8, top: 68 });
    expect(matrixMenuPosition({ right: 900, bottom: 700 }, { width: 600, height: 620 })).toEqual({ left: 272, top: 612 });
  });

  it("puts the submenu right of the menu when it fits, else left", () => {
    expect(matrixSubmenuPosition({ left: 100, right: 420 }, 200, { width: 940, height: 620 })).toEqual({ left: 426, top: 200 });
    expect(matrixSubmenuPosition({ left: 580, right: 900 }, 500, { width: 940, height: 620 })).toEqual({ left: 350, top: 352 });
  });
});

describe("review navigation among the discovered", () => {
  it.each([
    ["replay", 2, 5, 2],
    ["replay", -1, 5, 0],
    ["previous", 2, 5, 1],
    ["previous", 0, 5, 0],
    ["previous", -1, 5, 0],
    ["next", 2, 5, 3],
    ["next", 4, 5, 4],
    ["next", -1, 5, 1],
    ["next", 0, 0, null],
  ] as const)("%s from %s of %s reviews %s", (direction, current, count, expected) => {
    expect(matrixNavigationIndex(direction, current, count)).toBe(expected);
  });
});

describe("small displays", () => {
  it("gives the rolls' length and a short date", () => {
    expect(registerRollSeconds({ preClickTime: 5, postClickTime: -2 })).toBe(5);
    expect(formatShortDate("2026-03-07T10:00:00.000Z", "en-GB")).toBe("07 Mar");
    expect(formatShortDate("not a date")).toBe("");
  });
});
