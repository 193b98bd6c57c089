import type { Monitor, WindowHandle } from "../../framework";
import { clamp, logicalWorkArea, roundHalfUp, scaleOf, type Rect } from "./geometry";
import { currentOrPrimaryMonitor } from "./monitors";

export type Edge = "left" | "right";

// Where a window of this logical size goes at one edge of the work area, vertically centred.
export function computeEdgePlacement(monitor: Monitor, edge: Edge, width: number, height: number): Rect {
  const area = logicalWorkArea(monitor);
  const w = clamp(width, 80, Math.max(80, area.width));
  const h = clamp(height, 80, Math.max(80, area.height));
  const x = edge === "left" ? area.x : area.x + area.width - w;
  const y = area.y + (area.height - h) / 2;
  return {
    x: roundHalfUp(clamp(x, area.x, area.x + area.width - 80)),
    y: roundHalfUp(clamp(y, area.y, area.y + area.height - 80)),
    width: roundHalfUp(w),
    height: roundHalfUp(h),
  };
}

async function edgePlacement(edge: Edge, width: number, height: number): Promise<Rect | null> {
  try {
    const monitor = await currentOrPrimaryMonitor();
    return monitor ? computeEdgePlacement(monitor, edge, width, height) : null;
  } catch {
    return null;
  }
}

export function leftEdgePlacement(width: number, height: number): Promise<Rect | null> {
  return edgePlacement("left", width, height);
}

export function rightEdgePlacement(width: number, height: number): Promise<Rect | null> {
  return edgePlacement("right", width, height);
}

// Moves the window to the edge at its present size; the size itself is not changed.
async function moveToEdge(window: WindowHandle, edge: Edge, width: number, height: number): Promise<void> {
  try {
    const [outer, monitor] = await Promise.all([window.outerSize(), currentOrPrimaryMonitor().catch(() => null)]);
    const s = scaleOf(monitor);
    const w = roundHalfUp(outer.width / s) || width;
    const h = roundHalfUp(outer.height / s) || height;
    const placement = await edgePlacement(edge, w, h);
    if (placement) await window.setPosition(placement.x, placement.y);
  } catch {
    // A window that cannot be measured or moved stays where it is.
  }
}

export function moveToLeftEdge(window: WindowHandle, width: number, height: number): Promise<void> {
  return moveToEdge(window, "left", width, height);
}

export function moveToRightEdge(window: WindowHandle, width: number, height: number): Promise<void> {
  return moveToEdge(window, "right", width, height);
}
