import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { monitor, installFakeDesktop } from "./testing/fakeDesktop";
import { fitBoundsToMonitor, readWindowBounds, writeWindowBounds } from "./windowBounds";

const key = "korvi.clipEditor.windowLayout.v1";
const minimum = { width: 620, height: 420 };

describe("readWindowBounds", () => {
  let desktop: ReturnType<typeof installFakeDesktop>;
  beforeEach(() => {
    localStorage.clear();
    desktop = installFakeDesktop({ monitors: [monitor(1920, 1080, { workHeight: 1040 })] });
  });
  afterEach(() => desktop.uninstall());

  it.each([
    ["nothing stored", null, null],
    ["text that is not JSON", "{x:", null],
    ["narrower than the minimum", JSON.stringify({ x: 10, y: 10, width: 600, height: 500 }), null],
    ["a size that is text", JSON.stringify({ x: 10, y: 10, width: "700", height: 500 }), null],
    [
      "a rectangle on the monitor, unchanged",
      JSON.stringify({ x: 100, y: 50, width: 700, height: 500, updatedAt: "2024-05-01T10:00:00.000Z" }),
      { x: 100, y: 50, width: 700, height: 500, updatedAt: "2024-05-01T10:00:00.000Z" },
    ],
    [
      "a rectangle of a monitor that is gone, moved and shrunk onto this one",
      JSON.stringify({ x: 2400, y: 900, width: 2000, height: 1200, updatedAt: "t" }),
      { x: 0, y: 0, width: 1920, height: 1040, updatedAt: "t" },
    ],
  ])("%s", async (_name, stored, expected) => {
    if (stored !== null) localStorage.setItem(key, stored);
    expect(await readWindowBounds(key, minimum)).toEqual(expected);
  });

  it("stores the rectangle with the time of saving", () => {
    writeWindowBounds(key, { x: 1, y: 2, width: 700, height: 500 });
    const stored = JSON.parse(localStorage.getItem(key) ?? "{}");
    expect(stored).toMatchObject({ x: 1, y: 2, width: 700, height: 500 });
    expect(stored.updatedAt).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  });
});

describe("fitBoundsToMonitor", () => {
  const left = monitor(1280, 1024, { x: -1280, name: "left" });
  const right = monitor(1920, 1080);
  const bounds = { x: -700, y: 100, width: 900, height: 600, updatedAt: "t" };

  it("keeps the rectangle on the first monitor that shows enough of it", () => {
    expect(fitBoundsToMonitor(bounds, minimum, [right, left], right)).toEqual({ ...bounds, x: -900 });
  });

  it("answers the record unchanged without any monitor", () => {
    expect(fitBoundsToMonitor(bounds, minimum, [], null)).toBe(bounds);
  });
});
