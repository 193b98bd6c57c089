import type { WindowHandle } from "../../framework";
import { storageKeys } from "../../i18n";
import { isUsableRect, type Rect } from "./geometry";
import { isPlainObject, nowIso, readJson, removeKey, writeJson } from "./localRecords";
import { currentOrPrimaryMonitor, overlapsAnyMonitor } from "./monitors";
import { trackWindowBounds } from "./trackWindowBounds";
import { readLogicalWindowRect } from "./windowRects";
import { computeWorkstationTiling, type WorkstationEntry, type WorkstationWindowId } from "./workstationTiling";

const layoutKey = storageKeys.windowLayout.workstationByProject;

// Paused workstation windows, as "projectId:windowId" with the time of the pause. The record is
// shared: a window's moves are tracked by the page that opened it, while the pause is set by the
// window itself (the workflow window while it is a builder).
export const layoutSavingPauseKey = "korvi.workstation.layoutSavingPaused";
// A pause left behind by a page that ended without lifting it does not hold forever.
const pauseLifetimeMs = 12 * 60 * 60 * 1000;

function readPauses(): Record<string, string> {
  const stored = readJson(layoutSavingPauseKey);
  if (!isPlainObject(stored)) return {};
  const pauses: Record<string, string> = {};
  for (const [key, value] of Object.entries(stored)) {
    if (typeof value === "string") pauses[key] = value;
  }
  return pauses;
}

export function isLayoutSavingPaused(projectId: string | null | undefined, windowId: WorkstationWindowId): boolean {
  const p = projectKey(projectId);
  if (!p) return false;
  const since = readPauses()[pauseKey(p, windowId)];
  if (since === undefined) return false;
  const age = Date.now() - Date.parse(since);
  return !(age > pauseLifetimeMs);
}

function projectKey(projectId: string | null | undefined): string {
  return (projectId ?? "").trim();
}

function pauseKey(projectId: string, windowId: WorkstationWindowId): string {
  return `${projectKey(projectId)}:${windowId}`;
}

function readLayout(): Record<string, unknown> {
  const layout = readJson(layoutKey);
  return isPlainObject(layout) ? layout : {};
}

function readSavedEntry(projectId: string, windowId: WorkstationWindowId): Partial<WorkstationEntry> | null {
  const project = readLayout()[projectId];
  if (!isPlainObject(project)) return null;
  const entry = project[windowId];
  return isPlainObject(entry) ? (entry as Partial<WorkstationEntry>) : null;
}

// A remembered workflow window may not have grown far past its tile.
export function isSavedWorkstationRectAcceptable(
  windowId: WorkstationWindowId,
  saved: Partial<Rect> | null,
  tiled: Rect,
): saved is Rect {
  if (!isUsableRect(saved)) return false;
  if (windowId !== "workflow") return true;
  return saved.width <= Math.max(1.25 * tiled.width, 680) && saved.height <= Math.max(1.12 * tiled.height, 820);
}

export async function resolveWorkstationBounds(
  windowId: WorkstationWindowId,
  projectId?: string | null,
): Promise<WorkstationEntry | null> {
  try {
    const p = projectKey(projectId);
    const saved = p ? readSavedEntry(p, windowId) : null;
    const monitor = await currentOrPrimaryMonitor();
    if (!monitor) {
      return isUsableRect(saved) && (await overlapsAnyMonitor(saved, 80, 80)) ? (saved as WorkstationEntry) : null;
    }
    const tiled = computeWorkstationTiling(monitor)[windowId];
    if (isSavedWorkstationRectAcceptable(windowId, saved, tiled) && (await overlapsAnyMonitor(saved, 80, 80))) {
      return saved as WorkstationEntry;
    }
    return tiled;
  } catch {
    return null;
  }
}

export function writeWorkstationWindowRect(projectId: string, windowId: WorkstationWindowId, rect: Rect): void {
  const layout = readLayout();
  const p = projectKey(projectId);
  const project = isPlainObject(layout[p]) ? (layout[p] as Record<string, unknown>) : {};
  const entry: WorkstationEntry = {
    windowId,
    x: rect.x,
    y: rect.y,
    width: rect.width,
    height: rect.height,
    visible: true,
    updatedAt: nowIso(),
  };
  layout[p] = { ...project, [windowId]: entry };
  writeJson(layoutKey, layout);
}

export async function saveWorkstationWindowBounds(
  window: WindowHandle,
  windowId: WorkstationWindowId,
  projectId?: string | null,
): Promise<void> {
  try {
    const p = projectKey(projectId);
    if (!p || isLayoutSavingPaused(p, windowId)) return;
    const rect = await readLogicalWindowRect(window);
    if (rect) writeWorkstationWindowRect(p, windowId, rect);
  } catch {
    // Failures leave the remembered layout as it was.
  }
}

export async function trackWorkstationWindow(
  window: WindowHandle,
  windowId: WorkstationWindowId,
  projectId?: string | null,
): Promise<void> {
  const p = projectKey(projectId);
  if (!p) return;
  await trackWindowBounds(window, () => saveWorkstationWindowBounds(window, windowId, p), {
    shouldSave: () => !isLayoutSavingPaused(p, windowId),
  });
}

export function setLayoutSavingPaused(
  projectId: string | null | undefined,
  windowId: WorkstationWindowId,
  paused: boolean,
): void {
  const p = projectKey(projectId);
  if (!p) return;
  const pauses = readPauses();
  const key = pauseKey(p, windowId);
  if (paused) {
    pauses[key] = nowIso();
  } else if (key in pauses) {
    delete pauses[key];
  } else {
    return;
  }
  if (Object.keys(pauses).length === 0) removeKey(layoutSavingPauseKey);
  else writeJson(layoutSavingPauseKey, pauses);
}

export function forgetWorkstationLayout(projectId: string | null | undefined): void {
  const p = projectKey(projectId);
  if (!p) return;
  const layout = readLayout();
  if (!Object.prototype.hasOwnProperty.call(layout, p)) return;
  delete layout[p];
  writeJson(layoutKey, layout);
}
