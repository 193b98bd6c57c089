import { monitorFromPoint, type Monitor, type PhysicalPosition, type WindowHandle } from "../../framework";
import { roundHalfUp, scaleOf, type Rect, type Size } from "./geometry";
import { epochIso } from "./localRecords";
import { currentOrPrimaryMonitor } from "./monitors";

// The monitor whose scale turns a window's physical values into logical ones: the one at its
// top-left corner, else the page's current monitor, else the primary monitor.
async function monitorAt(position: PhysicalPosition): Promise<Monitor | null> {
  return (await monitorFromPoint(position.x, position.y)) ?? (await currentOrPrimaryMonitor());
}

// Outer position and outer size as reported, read together; null on failure.
export async function readPhysicalWindowRect(window: WindowHandle): Promise<Rect | null> {
  try {
    const [position, size] = await Promise.all([window.outerPosition(), window.outerSize()]);
    return { x: position.x, y: position.y, width: size.width, height: size.height };
  } catch {
    return null;
  }
}

// The window's outer rectangle in logical pixels, rounded; null on failure.
export async function readLogicalWindowRect(window: WindowHandle): Promise<Rect | null> {
  try {
    const rect = await readPhysicalWindowRect(window);
    if (!rect) return null;
    const s = scaleOf(await monitorAt(rect).catch(() => null));
    return {
      x: roundHalfUp(rect.x / s),
      y: roundHalfUp(rect.y / s),
      width: roundHalfUp(rect.width / s),
      height: roundHalfUp(rect.height / s),
    };
  } catch {
    return null;
  }
}

// The window manager's frame around the content, in logical pixels (0 x 0 before the window
// is mapped, or without a window manager).
export async function readWindowFrame(window: WindowHandle): Promise<Size> {
  const [position, inner, outer] = await Promise.all([window.outerPosition(), window.innerSize(), window.outerSize()]);
  const s = scaleOf(await monitorAt(position).catch(() => null));
  return {
    width: Math.max(0, roundHalfUp((outer.width - inner.width) / s)),
    height: Math.max(0, roundHalfUp((outer.height - inner.height) / s)),
  };
}

// A rectangle handed to the openers. `outer` marks a computed placement that is meant as the
// window's whole rectangle on screen, frame included (the workstation tiles, which must meet
// edge to edge without their title bars reaching into the tile below).
export type PlacedRect = Rect & { updatedAt?: unknown; outer?: boolean };

// Remembered rectangles were read back from a window and are outer rectangles; they carry the
// time they were saved. Computed placements carry the time value 0, or no time at all.
export function isRememberedRect(rect: { updatedAt?: unknown }): boolean {
  return typeof rect.updatedAt === "string" && rect.updatedAt !== epochIso;
}

export function isOuterRect(rect: { updatedAt?: unknown; outer?: boolean }): boolean {
  return rect.outer === true || isRememberedRect(rect);
}

// Sizes given to the framework are inner sizes: an outer rectangle loses the frame, so that a
// window saved and restored keeps the rectangle it had, and a tile covers its tile only.
function innerSizeFor(rect: PlacedRect, frame: Size): Size {
  if (!isOuterRect(rect)) return { width: rect.width, height: rect.height };
  return { width: Math.max(1, rect.width - frame.width), height: Math.max(1, rect.height - frame.height) };
}

// Size, then position (outer top-left); nothing without a rectangle.
export async function applyWindowBounds(window: WindowHandle, rect: PlacedRect | null | undefined): Promise<void> {
  if (!rect) return;
  const frame = isOuterRect(rect) ? await readWindowFrame(window).catch(() => ({ width: 0, height: 0 })) : { width: 0, height: 0 };
  const size = innerSizeFor(rect, frame);
  await window.setSize(size.width, size.height);
  await window.setPosition(rect.x, rect.y);
}

const framePollMs = 50;
const framePollLimitMs = 1500;

function delay(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// True once the frame is known and taken off; false while the window is not framed yet.
async function takeFrameOff(window: WindowHandle, rect: PlacedRect): Promise<boolean> {
  const frame = await readWindowFrame(window);
  if (frame.width === 0 && frame.height === 0) return false;
  const size = innerSizeFor(rect, frame);
  await window.setSize(size.width, size.height);
  return true;
}

async function takeFrameOffOnceFramed(window: WindowHandle, rect: PlacedRect): Promise<void> {
  try {
    for (let waited = framePollMs; waited <= framePollLimitMs; waited += framePollMs) {
      await delay(framePollMs);
      if (await takeFrameOff(window, rect)) return;
    }
  } catch {
    // A window gone meanwhile keeps nothing to correct.
  }
}

// A new window was created with an outer size as its inner size; once the window manager has
// framed it, the frame is taken off again. Without a frame nothing changes. A window not framed
// yet is corrected in the background: without a window manager no frame ever comes, and the
// opener must not wait for one.
export async function correctFrameOfNewWindow(window: WindowHandle, rect: PlacedRect): Promise<void> {
  if (!isOuterRect(rect)) return;
  try {
    if (await takeFrameOff(window, rect)) return;
  } catch {
    return;
  }
  void takeFrameOffOnceFramed(window, rect);
}
