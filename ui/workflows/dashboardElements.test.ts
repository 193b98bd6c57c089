import { afterEach, describe, expect, it } from "vitest";
import { storageKeys } from "../i18n";
import { defaultDashboardButtons, fallbackDashboard, makeButton, makeButtonAt, makeSection, snapToGrid } from "./dashboardElements";
import { assertUniqueHotkeys, clearReservedHotkeys, comparableHotkey } from "./dashboardHotkeys";

afterEach(() => window.localStorage.clear());

describe("snapToGrid", () => {
  it.each([
    [14, 10, 10],
    [15, 10, 20],
    [14.5, 1, 15],
    [-15, 10, -10],
    [-2.5, 0, -2],
    [7, 20, 0],
  ])("%s with step %s gives %s", (value, step, expected) => {
    expect(snapToGrid(value, step)).toBe(expected);
  });
});

describe("new elements", () => {
  it("never land left of or above the canvas", () => {
    expect([makeSection(-7, -7).x, makeSection(-7, -7).y]).toEqual([0, 0]);
    const button = makeButtonAt("descriptor", -7, 36, "s1");
    expect([button.x, button.y, button.sectionId]).toEqual([0, 40, "s1"]);
    expect(String(button.zIndex)).toHaveLength(13);
  });

  it("take their names from the current language", () => {
    expect([makeButton("category").name, makeButton("descriptor").name]).toEqual(["CATEGORY", "Descriptor"]);
    window.localStorage.setItem(storageKeys.language, "ru");
    expect(makeButton("category").name).not.toBe("CATEGORY");
  });

  it("the two kinds differ in place, colour and weight only", () => {
    expect(makeButton("category")).toMatchObject({ x: 60, y: 60, color: "#2563eb", fontWeight: "bold", width: 100, height: 20, shape: "rectangle" });
    expect(makeButton("descriptor")).toMatchObject({ x: 320, y: 220, color: "#9333ea", fontWeight: "semibold", preRoll: 5, postRoll: 5 });
  });

  it("the fallback names no stored row and gives each button its own id", () => {
    const { template, buttons } = fallbackDashboard();
    expect(template.id).toBe("fallback-basketball-dashboard");
    expect(new Set(buttons.map((button) => button.id)).size).toBe(6);
    expect(buttons.every((button) => button.templateId === template.id)).toBe(true);
  });
});

describe("hotkey rules", () => {
  it.each([
    [" K ", "k"],
    ["Shift+Q", "shift+q"],
    [" q ", null],
    ["W", null],
    ["", null],
    [null, null],
  ])("%j compares as %j", (hotkey, expected) => {
    expect(comparableHotkey(hotkey)).toBe(expected);
  });

  it.each([
    [[["Drive", "k"], ["Post", " K "]], 'Hotkey "K" is already used by Drive.'],
    [[["A", "Shift+B"], ["B", "x"], ["C", "shift+b "]], 'Hotkey "SHIFT+B" is already used by A.'],
    [[["A", "e"], ["B", "E"], ["C", ""], ["D", ""], ["E", null], ["F", null]], null],
  ])("%j", (pairs, message) => {
    const buttons = pairs.map(([name, hotkey]) => ({ name: name as string, hotkey }));
    if (message) expect(() => assertUniqueHotkeys(buttons)).toThrow(message);
    else expect(() => assertUniqueHotkeys(buttons)).not.toThrow();
  });

  it("reserved keys are cleared, others keep their case and spaces", () => {
    const cleared = clearReservedHotkeys([{ name: "a", hotkey: " E " }, { name: "b", hotkey: " Shift+E " }]);
    expect(cleared.map((button) => button.hotkey)).toEqual([null, " Shift+E "]);
  });

  it("the default dashboard keeps one hotkey per button", () => {
    expect(() => assertUniqueHotkeys(defaultDashboardButtons())).not.toThrow();
  });
});
