import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { WindowHandle } from "../../framework";
import { trackWindowBounds } from "./trackWindowBounds";

// A window whose events the test fires by hand.
function fakeWindow() {
  const handlers = { moved: [] as (() => void)[], resized: [] as (() => void)[], destroyed: [] as (() => void)[] };
  const on = (kind: keyof typeof handlers) => async (handler: () => void) => {
    handlers[kind].push(handler);
    return () => {
      handlers[kind] = handlers[kind].filter((h) => h !== handler);
    };
  };
  const window = { label: "w", onMoved: on("moved"), onResized: on("resized"), onDestroyed: on("destroyed") };
  return {
    window: window as unknown as WindowHandle,
    fire: (kind: keyof typeof handlers) => [...handlers[kind]].forEach((handler) => handler()),
    listening: () => handlers.moved.length + handlers.resized.length + handlers.destroyed.length,
  };
}

describe("trackWindowBounds", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("saves once, 750 ms after the last move or resize of a burst", async () => {
    const { window, fire } = fakeWindow();
    const save = vi.fn(async () => {});
    await trackWindowBounds(window, save);
    fire("moved");
    await vi.advanceTimersByTimeAsync(500);
    fire("resized");
    await vi.advanceTimersByTimeAsync(500);
    fire("moved");
    await vi.advanceTimersByTimeAsync(749);
    expect(save).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(save).toHaveBeenCalledTimes(1);
  });

  it("on destruction drops the scheduled save, saves once more and stops listening", async () => {
    const { window, fire } = fakeWindow();
    const save = vi.fn(async () => {});
    await trackWindowBounds(window, save, { shouldSave: () => false });
    fire("moved");
    await vi.advanceTimersByTimeAsync(1000);
    expect(save, "events refused by shouldSave schedule nothing").not.toHaveBeenCalled();

    const tracked = fakeWindow();
    const saves = vi.fn(async () => {});
    await trackWindowBounds(tracked.window, saves);
    tracked.fire("moved");
    await vi.advanceTimersByTimeAsync(300);
    tracked.fire("destroyed");
    expect(saves).toHaveBeenCalledTimes(1);
    expect(tracked.listening()).toBe(0);
    await vi.advanceTimersByTimeAsync(2000);
    expect(saves).toHaveBeenCalledTimes(1);
  });

  it("saves at once when asked, before listening", async () => {
    const { window } = fakeWindow();
    const save = vi.fn(async () => {});
    await trackWindowBounds(window, save, { saveImmediately: true });
    expect(save).toHaveBeenCalledTimes(1);
  });
});
