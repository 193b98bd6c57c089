import { getWindow, monitorFromPoint, type Monitor, type WindowHandle } from "../../framework";
import { clamp, logicalWorkArea, roundHalfUp, scaleOf, type Rect } from "./geometry";
import { currentOrPrimaryMonitor } from "./monitors";
import { moveToRightEdge } from "./edgePlacement";
import { readPhysicalWindowRect } from "./windowRects";

export type Side = "left" | "right";

const gap = 16;

// Where a window of this logical size goes beside the anchor (physical pixels) on its monitor:
// on the preferred side when it fits there, or when neither side fits and it has at least as
// much room; narrowed to the room, centred on the anchor, kept inside the work area.
export function computeBesidePlacement(
  monitor: Monitor,
  anchor: Rect,
  width: number,
  height: number,
  side: Side = "right",
): Rect {
  const s = scaleOf(monitor);
  const area = logicalWorkArea(monitor);
  const h = clamp(height, 80, Math.max(80, area.height));
  const a = { x: anchor.x / s, y: anchor.y / s, width: anchor.width / s, height: anchor.height / s };
  const room = {
    right: area.x + area.width - (a.x + a.width) - gap,
    left: a.x - area.x - gap,
  };
  const other: Side = side === "right" ? "left" : "right";
  const preferred = room[side];
  const alternative = room[other];
  const chosen = preferred >= width || (alternative < width && preferred >= alternative) ? side : other;
  const w = clamp(width, 80, Math.max(80, Math.min(Math.max(80, room[chosen]), area.width)));
  const x = chosen === "right" ? a.x + a.width + gap : a.x - w - gap;
  const y = a.y + (a.height - h) / 2;
  return {
    x: roundHalfUp(clamp(x, area.x, area.x + area.width - w)),
    y: roundHalfUp(clamp(y, area.y, area.y + area.height - h)),
    width: roundHalfUp(w),
    height: roundHalfUp(h),
  };
}

export async function besidePlacement(
  anchor: Rect,
  width: number,
  height: number,
  side: Side = "right",
): Promise<Rect | null> {
  try {
    const centre = await monitorFromPoint(anchor.x + anchor.width / 2, anchor.y + anchor.height / 2);
    const monitor = centre ?? (await currentOrPrimaryMonitor());
    return monitor ? computeBesidePlacement(monitor, anchor, width, height, side) : null;
  } catch {
    return null;
  }
}

// Moves the window beside the anchor at its present size, else to the right edge.
export async function moveBeside(
  window: WindowHandle,
  anchor: Rect,
  width: number,
  height: number,
  side: Side = "right",
): Promise<void> {
  const placement = await besidePlacement(anchor, width, height, side);
  if (placement) {
    await window.setPosition(placement.x, placement.y);
  } else {
    await moveToRightEdge(window, width, height);
  }
}

// Where a new builder workflow window goes: left of `main`, or wherever there is room.
export async function builderPlacementBesideMain(): Promise<Rect | null> {
  try {
    const main = await getWindow("main");
    if (!main) return null;
    const anchor = await readPhysicalWindowRect(main);
    return anchor ? await besidePlacement(anchor, 680, 820, "left") : null;
  } catch {
    return null;
  }
}
