import { availableMonitors, type Monitor, type WindowHandle } from "../../framework";
import { storageKeys } from "../../i18n";
import { clamp, isFiniteNumber, logicalWorkArea, overlapsBy, roundHalfUp, type Rect } from "./geometry";
import { epochIso, isPlainObject, nowIso, readJson, writeJson } from "./localRecords";
import { currentOrPrimaryMonitor, overlapsSomeWorkArea } from "./monitors";
import { trackWindowBounds } from "./trackWindowBounds";
import { readLogicalWindowRect } from "./windowRects";

export type PresentationWindowId = "presentation" | "video";

export interface PresentationEntry extends Rect {
  windowId: PresentationWindowId;
  displayId: string | null;
  updatedAt: string;
}

export type PresentationLayout = Record<PresentationWindowId, PresentationEntry>;

const layoutKey = storageKeys.windowLayout.presentation;
const margin = 24;
const gap = 16;
const editorMinimum = { width: 640, height: 420 };
const videoMinimumWidth = 520;
const usableSide = 120;

// The monitor's name, else its physical position as "x:y"; null without a monitor.
export function displayIdOf(monitor: Monitor | null): string | null {
  if (!monitor) return null;
  return monitor.name ?? `${monitor.position.x}:${monitor.position.y}`;
}

// The presentation editor on the left and the video window beside it, vertically centred.
export function computePresentationPlacement(monitor: Monitor): PresentationLayout {
  const area = logicalWorkArea(monitor);
  const W = Math.max(editorMinimum.width + videoMinimumWidth + gap, area.width - 2 * margin);
  const H = Math.max(editorMinimum.height, area.height - 2 * margin);
  const p = clamp(0.46 * W, editorMinimum.width, Math.max(editorMinimum.width, W - videoMinimumWidth - gap));
  const videoWidth = Math.max(videoMinimumWidth, W - p - gap);
  const presentationWidth = Math.max(editorMinimum.width, W - videoWidth - gap);
  const height = clamp(0.86 * H, editorMinimum.height, H);
  const x = area.x + margin;
  const y = area.y + Math.max(margin, (area.height - height) / 2);
  const displayId = displayIdOf(monitor);
  const entry = (windowId: PresentationWindowId, left: number, width: number): PresentationEntry => ({
    windowId,
    x: roundHalfUp(left),
    y: roundHalfUp(y),
    width: roundHalfUp(width),
    height: roundHalfUp(height),
    displayId,
    updatedAt: epochIso,
  });
  return {
    presentation: entry("presentation", x, presentationWidth),
    video: entry("video", x + presentationWidth + gap, videoWidth),
  };
}

function readLayout(): Record<string, unknown> {
  const layout = readJson(layoutKey);
  return isPlainObject(layout) ? layout : {};
}

function isUsableEntry(value: unknown): value is PresentationEntry {
  if (!isPlainObject(value)) return false;
  const { x, y, width, height } = value;
  return (
    isFiniteNumber(x) &&
    isFiniteNumber(y) &&
    isFiniteNumber(width) &&
    isFiniteNumber(height) &&
    width >= usableSide &&
    height >= usableSide
  );
}

// Both entries usable, not stacked on each other, and each on some monitor; null otherwise.
// `monitors` null means they could not be listed, which counts as on a monitor.
export function usablePresentationLayout(stored: unknown, monitors: readonly Monitor[] | null): PresentationLayout | null {
  if (!isPlainObject(stored)) return null;
  const { presentation, video } = stored;
  if (!isUsableEntry(presentation) || !isUsableEntry(video)) return null;
  if (overlapsBy(presentation, video, usableSide, usableSide)) return null;
  if (monitors) {
    for (const entry of [presentation, video]) {
      if (!overlapsSomeWorkArea(entry, monitors, usableSide, usableSide)) return null;
    }
  }
  return { presentation, video };
}

export async function readUsablePresentationLayout(): Promise<PresentationLayout | null> {
  const stored = readLayout();
  const monitors = await availableMonitors().catch(() => null);
  return usablePresentationLayout(stored, monitors);
}

export async function resolvePresentationBounds(windowId: PresentationWindowId): Promise<PresentationEntry | null> {
  try {
    const usable = await readUsablePresentationLayout();
    if (usable) return usable[windowId];
    const monitor = await currentOrPrimaryMonitor();
    return monitor ? computePresentationPlacement(monitor)[windowId] : null;
  } catch {
    return null;
  }
}

export async function savePresentationWindowBounds(window: WindowHandle, windowId: PresentationWindowId): Promise<void> {
  try {
    const rect = await readLogicalWindowRect(window);
    if (!rect) return;
    const monitor = await currentOrPrimaryMonitor().catch(() => null);
    const layout = readLayout();
    const entry: PresentationEntry = { windowId, ...rect, displayId: displayIdOf(monitor), updatedAt: nowIso() };
    layout[windowId] = entry;
    writeJson(layoutKey, layout);
  } catch {
    // Failures leave the remembered layout as it was.
  }
}

// Saves the window's place at once and after every burst of moves.
export function trackPresentationWindow(window: WindowHandle, windowId: PresentationWindowId): Promise<void> {
  return trackWindowBounds(window, () => savePresentationWindowBounds(window, windowId), { saveImmediately: true });
}
