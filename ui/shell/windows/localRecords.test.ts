import { afterEach, describe, expect, it } from "vitest";
import { readJson, readText, writeJson, writeText } from "./localRecords";
import { refuseStorageWrites } from "./testing/refusingStorage";

describe("local records", () => {
  let refusal: ReturnType<typeof refuseStorageWrites> | null = null;
  afterEach(() => {
    refusal?.restore();
    refusal = null;
    localStorage.clear();
  });

  it("answers true for a stored value", () => {
    expect(writeText("korvi.test", "a")).toBe(true);
    expect(writeJson("korvi.test.json", { a: 1 })).toBe(true);
    expect(readText("korvi.test")).toBe("a");
    expect(readJson("korvi.test.json")).toEqual({ a: 1 });
  });

  // A full quota used to be swallowed: stores reported nothing and the user's work was lost.
  it("answers false, without throwing, when storage refuses the key, and keeps the old value", () => {
    writeText("korvi.full", "old");
    refusal = refuseStorageWrites((key) => key === "korvi.full");
    expect(writeText("korvi.full", "new")).toBe(false);
    expect(writeJson("korvi.full", { a: 1 })).toBe(false);
    expect(readText("korvi.full")).toBe("old");
    expect(writeText("korvi.other", "x")).toBe(true);
  });

  it("answers false for a value that has no JSON text", () => {
    const cycle: Record<string, unknown> = {};
    cycle.self = cycle;
    expect(writeJson("korvi.cycle", cycle)).toBe(false);
    expect(writeJson("korvi.undefined", undefined)).toBe(false);
    expect(readText("korvi.cycle")).toBeNull();
  });
});
