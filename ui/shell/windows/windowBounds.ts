import { availableMonitors, type Monitor } from "../../framework";
import { clamp, isFiniteNumber, logicalWorkArea, overlapsBy, roundHalfUp, type Rect, type Size } from "./geometry";
import { isPlainObject, nowIso, readJson, writeJson } from "./localRecords";
import { currentOrPrimaryMonitor } from "./monitors";

// A single window's remembered logical outer rectangle.
export interface WindowBounds extends Rect {
  updatedAt: string;
}

// A stored record with a finite rectangle at least the window's minimum size, else null.
export function parseWindowBounds(value: unknown, minimum: Size): WindowBounds | null {
  if (!isPlainObject(value)) return null;
  const { x, y, width, height } = value;
  if (!isFiniteNumber(x) || !isFiniteNumber(y) || !isFiniteNumber(width) || !isFiniteNumber(height)) return null;
  if (width < minimum.width || height < minimum.height) return null;
  return { ...value, x, y, width, height, updatedAt: value.updatedAt as string };
}

// Moves and, where needed, shrinks the record onto the first monitor that shows enough of it,
// else onto the fallback monitor; unchanged without any monitor.
export function fitBoundsToMonitor(
  bounds: WindowBounds,
  minimum: Size,
  monitors: readonly Monitor[],
  fallback: Monitor | null,
): WindowBounds {
  const target =
    monitors.find((monitor) => overlapsBy(logicalWorkArea(monitor), bounds, minimum.width, minimum.height)) ??
    fallback;
  if (!target) return bounds;
  const area = logicalWorkArea(target);
  const width = roundHalfUp(clamp(bounds.width, minimum.width, Math.max(minimum.width, area.width)));
  const height = roundHalfUp(clamp(bounds.height, minimum.height, Math.max(minimum.height, area.height)));
  return {
    ...bounds,
    width,
    height,
    x: roundHalfUp(clamp(bounds.x, area.x, area.x + area.width - width)),
    y: roundHalfUp(clamp(bounds.y, area.y, area.y + area.height - height)),
  };
}

export async function readWindowBounds(key: string, minimumSize: Size): Promise<WindowBounds | null> {
  try {
    const bounds = parseWindowBounds(readJson(key), minimumSize);
    if (!bounds) return null;
    const monitors = await availableMonitors();
    const fallback = (await currentOrPrimaryMonitor()) ?? monitors[0] ?? null;
    return fitBoundsToMonitor(bounds, minimumSize, monitors, fallback);
  } catch {
    return null;
  }
}

export function writeWindowBounds(key: string, rect: Rect): void {
  writeJson(key, { ...rect, updatedAt: nowIso() });
}
