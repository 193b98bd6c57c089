import { availableMonitors, currentMonitor, primaryMonitor, type Monitor } from "../../framework";
import { logicalWorkArea, overlapsBy, type Rect } from "./geometry";

// The monitor of the calling page's window, else the primary monitor.
export async function currentOrPrimaryMonitor(): Promise<Monitor | null> {
  return (await currentMonitor()) ?? (await primaryMonitor());
}

export function overlapsSomeWorkArea(rect: Rect, monitors: readonly Monitor[], width: number, height: number): boolean {
  return monitors.some((monitor) => overlapsBy(logicalWorkArea(monitor), rect, width, height));
}

// A list that cannot be read counts as overlapping: the remembered rectangle stays in use.
export async function overlapsAnyMonitor(rect: Rect, width: number, height: number): Promise<boolean> {
  let monitors: Monitor[];
  try {
    monitors = await availableMonitors();
  } catch {
    return true;
  }
  return overlapsSomeWorkArea(rect, monitors, width, height);
}
