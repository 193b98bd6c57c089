import { describe, expect, it } from "vitest";
import { readStoredTheme, resolveTheme } from "./themeRecord";

describe("resolveTheme", () => {
  it.each([
    [null, null, "dark"],
    ["light", "1", "light"],
    ["dark", "1", "dark"],
    ["light", null, "dark"],
    ["light", "true", "dark"],
    ["light", " 1", "dark"],
    ["blue", "1", "dark"],
    ["Light", "1", "dark"],
    ["", "1", "dark"],
  ])("theme %j with flag %j is %s", (stored, flag, expected) => {
    expect(resolveTheme(stored, flag)).toBe(expected);
  });
});

describe("readStoredTheme", () => {
  it("reads the two keys and falls back to dark when storage throws", () => {
    const values = new Map([
      ["korvi.theme", "light"],
      ["korvi.theme.explicit", "1"],
    ]);
    expect(readStoredTheme({ getItem: (key) => values.get(key) ?? null })).toBe("light");
    const throwing = {
      getItem: (): string | null => {
        throw new Error("SecurityError");
      },
    };
    expect(readStoredTheme(throwing)).toBe("dark");
  });
});
