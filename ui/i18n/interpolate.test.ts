import { describe, expect, it } from "vitest";
import { interpolate, type TranslationValues } from "./interpolate";

describe("interpolate", () => {
  const cases: Array<[string, string, TranslationValues | undefined, string]> = [
    ["no values leaves the text alone", "{count} clips", undefined, "{count} clips"],
    ["a number is inserted", "{count} clips", { count: 3 }, "3 clips"],
    ["zero is inserted", "{count} clips", { count: 0 }, "0 clips"],
    ["an empty text is inserted", "Folder: {folder}", { folder: "" }, "Folder: "],
    ["null is inserted as text", "Saved {time}", { time: null }, "Saved null"],
    ["booleans are inserted as text", "{a}/{b}", { a: true, b: false }, "true/false"],
    ["shortest round-trip number form", "{x}", { x: 0.1 + 0.2 }, "0.30000000000000004"],
    ["an undefined value keeps the placeholder", "{count} clips", { count: undefined }, "{count} clips"],
    ["a missing value keeps the placeholder", "Folder: {folder}", { count: 1 }, "Folder: {folder}"],
    ["every occurrence is replaced", "{n} and {n}", { n: 2 }, "2 and 2"],
    ["inserted text is not scanned again", "{a} {b}", { a: "{b}", b: "x" }, "{b} x"],
    ["a value naming itself stays literal", "{a}", { a: "{a}" }, "{a}"],
    ["empty braces stay", "{} {x}", { x: 1 }, "{} 1"],
    ["a hyphenated name stays", "{my-name}", { "my-name": 1 }, "{my-name}"],
    ["digits and underscores form names", "{a_1}{B2}", { a_1: "x", B2: "y" }, "xy"],
    ["members inherited from Object are not values", "{toString}", {}, "{toString}"],
    ["dollar patterns in values are inserted literally", "{v}", { v: "$& $1" }, "$& $1"],
  ];

  it.each(cases)("%s", (_name, text, values, expected) => {
    expect(interpolate(text, values)).toBe(expected);
  });
});
