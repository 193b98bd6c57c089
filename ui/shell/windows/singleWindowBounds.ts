import type { WindowHandle } from "../../framework";
import type { Size } from "./geometry";
import { trackWindowBounds } from "./trackWindowBounds";
import { readWindowBounds, writeWindowBounds } from "./windowBounds";
import { applyWindowBounds, readLogicalWindowRect } from "./windowRects";

// Remembers the window's rectangle under its key after each burst of moves and resizes.
export function trackSingleWindowBounds(window: WindowHandle, key: string): Promise<void> {
  return trackWindowBounds(window, async () => {
    const rect = await readLogicalWindowRect(window);
    if (rect) writeWindowBounds(key, rect);
  });
}

// An existing window goes back to its remembered rectangle when that is still usable.
export async function reapplySavedBounds(window: WindowHandle, key: string, minimumSize: Size): Promise<void> {
  const bounds = await readWindowBounds(key, minimumSize);
  if (bounds) await applyWindowBounds(window, bounds);
}
