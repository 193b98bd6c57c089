import { describe, expect, it } from "vitest";
import {
  borderRadiusOfSlider,
  clipRollFieldValue,
  closedPicker,
  fontSizeFieldValue,
  opacityOfSlider,
  parseHotkey,
  picker,
  roundedCornersSlider,
  sizeFieldValue,
  textStyleOf,
  textStylePatch,
  transparencySlider,
  typedHotkey,
  wholeNumberOf,
  type PickerState,
} from "./inspectorRules";

describe("parseHotkey", () => {
  it.each<[string | null, string | null, string | null]>([
    ["Shift+Command/Ctrl+K", "Shift+Command/Ctrl+", "K"],
    ["Shift+Ctrl+B", "Shift+Ctrl+", "B"],
    ["Shift+A", "Shift+", "A"],
    [" Command/Ctrl+F5 ", "Command/Ctrl+", "F5"],
    ["Ctrl+", "Ctrl+", null],
    ["K", null, null],
    [null, null, null],
  ])("%j gives modifier %j and key %j", (hotkey, modifier, key) => {
    expect(parseHotkey(hotkey)).toEqual({ modifier, key });
  });
});

describe("the hotkey picker", () => {
  it("opens on combinations for a hotkey with a modifier, else on keys", () => {
    expect(picker.open("Shift+Command/Ctrl+K")).toMatchObject({ tab: "combinations", modifier: "Shift+Command/Ctrl+", key: "K" });
    expect(picker.open(null)).toMatchObject({ tab: "keys", pending: "", starting: "" });
  });

  it("refuses the playback keys and takes others on the keys tab", () => {
    const open = picker.open("A");
    expect(picker.chooseKey(open, "Q")).toBe(open);
    expect(picker.chooseKey(open, "W")).toBe(open);
    expect(picker.chooseKey(open, "F5")).toMatchObject({ pending: "F5", modifier: null, key: null });
  });

  it("builds combinations from a modifier and a key", () => {
    let state: PickerState = { ...picker.open(null), tab: "combinations" };
    expect(picker.chooseCombinationKey(state, "A")).toBe(state);
    state = picker.chooseModifier(state, "Ctrl+");
    expect(state.pending).toBe("Ctrl+");
    expect(picker.canAccept(state)).toBe(false);
    expect(picker.chooseCombinationKey(state, "Q")).toBe(state);
    state = picker.chooseCombinationKey(state, "A");
    expect(state).toMatchObject({ pending: "Ctrl+A", key: "A" });
    expect(picker.canAccept(state)).toBe(true);
  });

  it.each<[string, Partial<typeof closedPicker>, boolean]>([
    ["an empty hotkey on the keys tab (clears it)", { tab: "keys", pending: "" }, true],
    ["a bare modifier", { tab: "keys", pending: "Shift+" }, false],
    ["a reserved key", { tab: "keys", pending: " e " }, false],
    ["a combination without its key", { tab: "combinations", pending: "Shift+", modifier: "Shift+" }, false],
    ["a key on the combinations tab without a modifier", { tab: "combinations", pending: "K" }, false],
  ])("accepts %s: %s", (_, fields, accepted) => {
    expect(picker.canAccept({ ...closedPicker, open: true, ...fields })).toBe(accepted);
  });

  it("clears a typed playback key and lets the picker follow other text", () => {
    const open = picker.open("K");
    expect(typedHotkey("w", open)).toEqual({ patch: { hotkey: null }, picker: { ...open, pending: "", modifier: null, key: null } });
    expect(typedHotkey(" Shift+B ", open)).toMatchObject({ patch: { hotkey: "Shift+B" }, picker: { pending: "Shift+B", modifier: "Shift+", key: "B" } });
    expect(typedHotkey("", closedPicker)).toEqual({ patch: { hotkey: null }, picker: closedPicker });
  });
});

describe("slider conversions", () => {
  it.each<[number, number]>([
    [40, 100],
    [14, 50],
    [0, 0],
  ])("borderRadius %s shows %s", (radius, slider) => {
    expect(roundedCornersSlider(radius)).toBe(slider);
  });

  it.each<[number, number]>([
    [50, 14],
    [100, 28],
    [0, 0],
  ])("rounded corners %s send %s", (slider, radius) => {
    expect(borderRadiusOfSlider(slider)).toBe(radius);
  });

  it("maps transparency to opacity and back", () => {
    expect(opacityOfSlider(30)).toBeCloseTo(0.7);
    expect(opacityOfSlider(100)).toBe(0);
    expect(transparencySlider(0.7)).toBe(30);
    expect(transparencySlider(1.5)).toBe(0);
    expect(transparencySlider(-1)).toBe(100);
  });
});

describe("text styles", () => {
  it.each<[string, string, string]>([
    ["italic", "bold", "boldItalic"],
    ["italic", "normal", "italic"],
    ["normal", "bold", "bold"],
    ["normal", "semibold", "regular"],
  ])("fontStyle %s with weight %s reads %s", (fontStyle, fontWeight, style) => {
    expect(textStyleOf({ fontStyle, fontWeight })).toBe(style);
  });

  it("sends both fields for every style", () => {
    expect(textStylePatch("regular")).toEqual({ fontStyle: "normal", fontWeight: "normal" });
    expect(textStylePatch("bold")).toEqual({ fontStyle: "normal", fontWeight: "bold" });
    expect(textStylePatch("boldItalic")).toEqual({ fontStyle: "italic", fontWeight: "bold" });
  });
});

// Regression: X 10.5, Size 12.5 or an emptied W (sent as null) made the native reader refuse
// every later save.
describe("number fields send whole numbers or nothing", () => {
  it.each<[string, number | null, number | null, number]>([
    ["10.5", 11, 16, 11],
    ["12.4", 12, 16, 12],
    ["", null, null, 0],
    ["abc", null, null, 0],
    ["200", 200, 200, 200],
  ])("%j: position %j, size %j, font size %j", (text, position, size, fontSize) => {
    expect(wholeNumberOf(text)).toBe(position);
    expect(sizeFieldValue(text)).toBe(size);
    expect(fontSizeFieldValue(text)).toBe(fontSize);
  });

  it.each<[string, number | null]>([
    ["130", 120],
    ["2.6", 3],
    ["-4", 0],
    ["", null],
    ["x", null],
  ])("a click time of %j sends %j", (text, value) => {
    expect(clipRollFieldValue(text)).toBe(value);
  });
});
