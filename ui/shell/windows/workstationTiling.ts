import type { Monitor } from "../../framework";
import { clamp, logicalWorkArea, roundRect, type Rect } from "./geometry";
import { epochIso } from "./localRecords";

export type WorkstationWindowId = "video" | "workflow" | "registerFeed" | "matrix";

export const workstationWindowIds: readonly WorkstationWindowId[] = ["video", "workflow", "registerFeed", "matrix"];

export interface WorkstationEntry extends Rect {
  windowId: WorkstationWindowId;
  visible: true;
  updatedAt: string;
  // Set on computed tiles: their sizes include the window frame (remembered entries were read
  // back as outer rectangles and count as such by their time).
  outer?: true;
}

const margin = 24;
const gap = 16;

// The video window top left, the register feed below it as wide, the workflow window (or the
// matrix in its place) in the column to the right. Where a minimum wins, a tile may reach past
// the work area. Tiles are outer rectangles: applied as inner sizes, every title bar reached
// into the tile below it.
export function computeWorkstationTiling(monitor: Monitor): Record<WorkstationWindowId, WorkstationEntry> {
  const area = logicalWorkArea(monitor);
  const W = Math.max(0, area.width - 2 * margin);
  const H = Math.max(0, area.height - 2 * margin);
  const videoWidth = clamp(0.62 * W, 520, Math.max(520, W - 520 - gap));
  const columnWidth = Math.max(520, W - videoWidth - gap);
  const workflowWidth = clamp(680, 520, columnWidth);
  const workflowHeight = clamp(820, 320, H);
  const feedHeight = clamp(0.4 * H, 280, Math.max(280, 0.46 * H));
  const videoHeight = clamp(H - feedHeight - gap, 360, Math.max(360, H - feedHeight - gap));
  const feedWidth = clamp(videoWidth, 460, videoWidth);
  const left = area.x + margin;
  const top = area.y + margin;
  const columnX = left + videoWidth + gap;
  const feedY = top + videoHeight + gap;
  const entry = (windowId: WorkstationWindowId, rect: Rect): WorkstationEntry => ({
    windowId,
    ...roundRect(rect),
    visible: true,
    updatedAt: epochIso,
    outer: true,
  });
  return {
    video: entry("video", { x: left, y: top, width: videoWidth, height: videoHeight }),
    workflow: entry("workflow", { x: columnX, y: top, width: workflowWidth, height: workflowHeight }),
    registerFeed: entry("registerFeed", { x: left, y: feedY, width: feedWidth, height: feedHeight }),
    matrix: entry("matrix", {
      x: columnX,
      y: top,
      width: clamp(940, 560, columnWidth),
      height: clamp(620, 360, H),
    }),
  };
}
