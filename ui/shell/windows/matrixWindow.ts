import { getCurrentWindow, getWindow, isDesktopShell, type WindowHandle } from "../../framework";
import { openInBrowser } from "./browserFallback";
import type { Rect } from "./geometry";
import { matrixWindowLabel } from "./labels";
import { closeWindowByLabel, openOrShowWindow, showAndFocus } from "./openWindow";
import { matrixWindowUrl } from "./urls";
import { windowRows, windowTitle } from "./windowTable";
import { applyWindowBounds } from "./windowRects";
import { restoreWorkflowWindow } from "./workflowWindows";
import { resolveWorkstationBounds, saveWorkstationWindowBounds, trackWorkstationWindow } from "./workstationLayout";

type Bounds = Rect & { updatedAt?: unknown };

export interface OpenMatrixWindowOptions {
  projectId?: string | null;
  layout?: Bounds | null;
  replacedWorkflowId?: string | null;
  replacedWorkflowLayout?: Bounds | null;
}

interface ReplacedWorkflowWindow {
  workflowId: string;
  layout: Bounds | null;
}

// The workflow window that this page's matrix window stands in for, shown again when the matrix
// window that this page created is destroyed.
let replacedWorkflowWindow: ReplacedWorkflowWindow | null = null;

async function restoreReplacedWorkflowWindow(): Promise<void> {
  const replaced = replacedWorkflowWindow;
  if (!replaced) return;
  replacedWorkflowWindow = null;
  await restoreWorkflowWindow(replaced.workflowId, replaced.layout);
}

async function attachReplacedWorkflowHook(window: WindowHandle): Promise<void> {
  let unlisten: (() => void) | undefined;
  let fired = false;
  unlisten = await window.onDestroyed(() => {
    if (fired) return;
    fired = true;
    unlisten?.();
    void restoreReplacedWorkflowWindow().catch(() => undefined);
  });
  if (fired) unlisten();
}

export async function openMatrixWindow({
  projectId = null,
  layout = null,
  replacedWorkflowId = null,
  replacedWorkflowLayout = null,
}: OpenMatrixWindowOptions = {}): Promise<void> {
  if (!isDesktopShell()) {
    openInBrowser(matrixWindowUrl);
    return;
  }
  if (replacedWorkflowId) {
    replacedWorkflowWindow = { workflowId: replacedWorkflowId, layout: replacedWorkflowLayout ?? layout ?? null };
  }
  const place = async () => (await resolveWorkstationBounds("matrix", projectId)) ?? layout ?? null;
  const row = windowRows.matrix;
  await openOrShowWindow({
    label: matrixWindowLabel,
    url: matrixWindowUrl,
    title: () => windowTitle(row),
    defaultSize: row.defaultSize,
    minimumSize: row.minimumSize,
    reshow: async (window) => {
      await applyWindowBounds(window, await place());
      await showAndFocus(window);
    },
    initialBounds: place,
    afterCreation: async (window) => {
      await trackWorkstationWindow(window, "matrix", projectId);
      await attachReplacedWorkflowHook(window);
    },
  });
}

async function findMatrixWindow(): Promise<WindowHandle | null> {
  return isDesktopShell() ? getWindow(matrixWindowLabel) : null;
}

export function closeMatrixWindow(): Promise<void> {
  return closeWindowByLabel(matrixWindowLabel);
}

export async function saveAndHideMatrixWindow(projectId?: string | null): Promise<boolean> {
  const window = await findMatrixWindow();
  if (!window) return false;
  await saveWorkstationWindowBounds(window, "matrix", projectId);
  await window.hide();
  return true;
}

export async function showMatrixWindow(): Promise<boolean> {
  const window = await findMatrixWindow();
  if (!window) return false;
  await window.show();
  await window.unminimize();
  return true;
}

export async function closeCurrentMatrixWindow(): Promise<void> {
  if (!isDesktopShell()) {
    window.close();
    return;
  }
  const current = getCurrentWindow();
  if (current?.label === matrixWindowLabel) await current.close();
}
