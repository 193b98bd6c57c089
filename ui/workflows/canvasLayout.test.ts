import { describe, expect, it } from "vitest";
import {
  buttonCaption,
  buttonCursor,
  buttonOpacity,
  clonePopupPlace,
  quickActionsPlace,
  resolveButtonImageSource,
  stackLevel,
  stackingRanks,
} from "./canvasLayout";

describe("stacking", () => {
  it("ranks by zIndex, huge values included, with sections below buttons on ties", () => {
    const ranks = stackingRanks(
      [
        { id: "s1", zIndex: 1_700_000_000_000 },
        { id: "s2", zIndex: 3 },
      ],
      [
        { id: "b1", zIndex: 5 },
        { id: "b2", zIndex: 3 },
      ],
    );
    expect(Object.fromEntries(ranks)).toEqual({ "section:s2": 1, "button:b2": 2, "button:b1": 3, "section:s1": 4 });
  });

  it.each<[boolean, boolean, number]>([
    [false, false, 7],
    [true, false, 2147482647],
    [true, true, 2147482648],
  ])("selected %s, dragged %s stacks at %s", (selected, dragged, level) => {
    expect(stackLevel(7, { selected, dragged })).toBe(level);
  });
});

describe("popup places", () => {
  it.each<[{ x: number; y: number; width: number }, { x: number; y: number }, { x: number; y: number }]>([
    [{ x: 10, y: 20, width: 50 }, { x: 0, y: 0 }, { x: 14, y: 34 }],
    [{ x: 300, y: 200, width: 100 }, { x: 304, y: 164 }, { x: 318, y: 126 }],
    [{ x: 300, y: 73, width: 100 }, { x: 304, y: 37 }, { x: 318, y: 71 }],
  ])("an item at %j has its bar at %j and its clone popup at %j", (item, bar, popup) => {
    expect(quickActionsPlace(item)).toEqual(bar);
    expect(clonePopupPlace(bar)).toEqual(popup);
  });
});

describe("button faces", () => {
  it.each<[string | null, boolean, string]>([
    ["k", true, "Pass (K)"],
    [" shift+a ", true, "Pass (SHIFT+A)"],
    ["k", false, "Pass"],
    ["  ", true, "Pass"],
    [null, true, "Pass"],
  ])("hotkey %j shown %s gives %j", (hotkey, showHotkey, caption) => {
    expect(buttonCaption({ name: "Pass", hotkey, showHotkey })).toBe(caption);
  });

  it.each<[string | null, string | null]>([
    ["data:image/png;base64,AA", "data:image/png;base64,AA"],
    ["blob:korvi://x", "blob:korvi://x"],
    ["https://example.org/a.png", "https://example.org/a.png"],
    ["asset://localhost/%2Fa.png", "asset://localhost/%2Fa.png"],
    ["/home/coach/logo #1.png", "asset://localhost/%2Fhome%2Fcoach%2Flogo%20%231.png"],
    ["", null],
    [null, null],
  ])("image %j is drawn from %j", (path, source) => {
    expect(resolveButtonImageSource(path)).toBe(source);
  });

  it("dims an inactive button and picks the cursor by its locks", () => {
    expect(buttonOpacity({ opacity: 0.9, isInactive: true })).toBe(0.45);
    expect(buttonOpacity({ opacity: 0.3, isInactive: true })).toBe(0.3);
    expect(buttonCursor({ isLocked: true, lockPosition: false }, false)).toBe("not-allowed");
    expect(buttonCursor({ isLocked: false, lockPosition: true }, false)).toBe("default");
    expect(buttonCursor({ isLocked: false, lockPosition: false }, true)).toBe("grabbing");
  });
});
