import { getAllWindows, getCurrentWindow, getWindow, isDesktopShell } from "../../framework";
import { dropUnfinishedRecordings } from "../../live-tagging/registerFeedStore";
import { builderPlacementBesideMain } from "./besidePlacement";
import { isWorkflowWindowLabel, workflowWindowLabel } from "./labels";
import { nowIso } from "./localRecords";
import { openOrShowWindow, showAndFocus } from "./openWindow";
import { workflowWindowUrl, type WorkflowWindowMode } from "./urls";
import { windowRows, windowTitle } from "./windowTable";
import { applyWindowBounds, readLogicalWindowRect, type PlacedRect } from "./windowRects";
import { resolveWorkstationBounds, saveWorkstationWindowBounds, trackWorkstationWindow } from "./workstationLayout";
import type { WorkstationEntry } from "./workstationTiling";

export interface OpenWorkflowWindowOptions {
  mode?: WorkflowWindowMode;
  projectId?: string | null;
  creationMode?: boolean;
}

// An existing window is only shown: its mode and address stay as they were.
export async function openWorkflowWindow(
  workflowId: string,
  { mode = "builder", projectId = null, creationMode = false }: OpenWorkflowWindowOptions = {},
): Promise<void> {
  const row = windowRows.workflow;
  await openOrShowWindow({
    label: workflowWindowLabel(workflowId),
    url: workflowWindowUrl(workflowId, mode, projectId, creationMode),
    title: () => windowTitle(row),
    defaultSize: row.defaultSize,
    minimumSize: row.minimumSize,
    reshow: () => focusWorkflowWindow(workflowId),
    initialBounds: () =>
      mode === "preview" ? resolveWorkstationBounds("workflow", projectId) : builderPlacementBesideMain(),
    afterCreation: async (window) => {
      // A window closed by the window manager runs no page code: its dashboard's closing rule
      // (an unfinished recording leaves the feed) runs here instead.
      void window.onDestroyed(() => dropUnfinishedRecordings(projectId)).catch(() => undefined);
      if (mode === "preview") await trackWorkstationWindow(window, "workflow", projectId);
    },
  });
}

async function findWorkflowWindow(workflowId: string) {
  return isDesktopShell() ? getWindow(workflowWindowLabel(workflowId)) : null;
}

export async function focusWorkflowWindow(workflowId: string): Promise<void> {
  const window = await findWorkflowWindow(workflowId);
  if (window) await showAndFocus(window);
}

export async function readWorkflowWindowBounds(workflowId: string): Promise<WorkstationEntry | null> {
  try {
    const window = await findWorkflowWindow(workflowId);
    if (!window) return null;
    const rect = await readLogicalWindowRect(window);
    return rect ? { windowId: "workflow", ...rect, visible: true, updatedAt: nowIso() } : null;
  } catch {
    return null;
  }
}

export async function saveAndHideWorkflowWindow(
  workflowId: string,
  projectId?: string | null,
): Promise<WorkstationEntry | null> {
  const window = await findWorkflowWindow(workflowId);
  if (!window) return null;
  await saveWorkstationWindowBounds(window, "workflow", projectId);
  const entry = await readWorkflowWindowBounds(workflowId);
  await window.hide();
  return entry;
}

export async function restoreWorkflowWindow(workflowId: string, bounds?: PlacedRect | null): Promise<void> {
  const window = await findWorkflowWindow(workflowId);
  if (!window) return;
  if (bounds) await applyWindowBounds(window, bounds);
  await showAndFocus(window);
}

export async function closeWorkflowWindow(workflowId: string): Promise<void> {
  const window = await findWorkflowWindow(workflowId);
  if (window) await window.close();
}

export async function closeAllWorkflowWindows(): Promise<void> {
  if (!isDesktopShell()) return;
  const windows = (await getAllWindows()).filter((window) => isWorkflowWindowLabel(window.label));
  await Promise.all(windows.map((window) => window.close()));
}

export async function closeCurrentWorkflowWindow(): Promise<void> {
  if (!isDesktopShell()) {
    window.close();
    return;
  }
  const current = getCurrentWindow();
  if (current && isWorkflowWindowLabel(current.label)) await current.close();
}
