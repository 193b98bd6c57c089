import { getCurrentWindow, getWindow, isDesktopShell, listen, WINDOW_DESTROYED_EVENT, type WindowHandle } from "../../framework";
import { openInBrowser } from "./browserFallback";
import { postOnChannel, subscribeChannel } from "./crossWindowChannel";
import { matrixWindowLabel } from "./labels";
import { isPlainObject, nowIso, readJson, removeKey, writeJson } from "./localRecords";
import { closeWindowByLabel, openOrShowWindow, showAndFocus } from "./openWindow";
import { matrixWindowUrl } from "./urls";
import { windowRows, windowTitle } from "./windowTable";
import { applyWindowBounds, type PlacedRect } from "./windowRects";
import { restoreWorkflowWindow } from "./workflowWindows";
import { trackWindowBounds } from "./trackWindowBounds";
import { isLayoutSavingPaused, resolveWorkstationBounds, saveWorkstationWindowBounds } from "./workstationLayout";

type Bounds = PlacedRect;

export interface OpenMatrixWindowOptions {
  projectId?: string | null;
  layout?: Bounds | null;
  replacedWorkflowId?: string | null;
  replacedWorkflowLayout?: Bounds | null;
}

export interface ReplacedWorkflowWindow {
  workflowId: string;
  layout: Bounds | null;
  // Tells one remembrance from the next, so that a late handler removes only its own.
  rememberedAt: string;
}

// The workflow window that the matrix window stands in for. The page that opened the matrix may
// close long before the matrix does (the coach opens the matrix from the feed window, then closes
// the feed window), so the memory lives in local storage and `main`'s page, which never closes,
// brings the workflow window back when the matrix window is destroyed. It is used once.
export const replacedWorkflowWindowKey = "korvi.matrixWindow.replacedWorkflow";

function isBounds(value: unknown): value is Bounds {
  return (
    isPlainObject(value) &&
    ["x", "y", "width", "height"].every((key) => typeof value[key] === "number" && Number.isFinite(value[key]))
  );
}

export function readReplacedWorkflowWindow(): ReplacedWorkflowWindow | null {
  const stored = readJson(replacedWorkflowWindowKey);
  if (!isPlainObject(stored) || typeof stored.workflowId !== "string" || stored.workflowId === "") return null;
  return {
    workflowId: stored.workflowId,
    layout: isBounds(stored.layout) ? stored.layout : null,
    rememberedAt: typeof stored.rememberedAt === "string" ? stored.rememberedAt : "",
  };
}

export function forgetReplacedWorkflowWindow(): void {
  removeKey(replacedWorkflowWindowKey);
}

function rememberReplacedWorkflowWindow(workflowId: string, layout: Bounds | null): void {
  writeJson(replacedWorkflowWindowKey, { workflowId, layout, rememberedAt: nowIso() });
}

// A matrix page works for one project. When the opener shows a matrix window that is already
// open (for last week's game, say), it tells the page which project it is now opened for.
export const matrixWindowChannelName = "korvi-matrix-window";

export interface MatrixWindowShownMessage {
  type: "matrix-window:shown";
  projectId: string | null;
}

function announceMatrixWindowShown(projectId: string | null): void {
  const message: MatrixWindowShownMessage = { type: "matrix-window:shown", projectId };
  postOnChannel(matrixWindowChannelName, message);
}

export function subscribeMatrixWindowShown(handler: (message: MatrixWindowShownMessage) => void): () => void {
  return subscribeChannel(matrixWindowChannelName, (message) => {
    if (!isPlainObject(message) || message.type !== "matrix-window:shown") return;
    handler({ type: "matrix-window:shown", projectId: typeof message.projectId === "string" && message.projectId !== "" ? message.projectId : null });
  });
}

// The project whose place the matrix window keeps. Its moves are tracked by the page that created
// it, but another page may show it again for another project (the playlist window opens the matrix
// of last week's game), so the project is kept where every page reads it.
export const matrixWindowProjectKey = "korvi.matrixWindow.projectId";

function readMatrixWindowProject(): string | null {
  const stored = readJson(matrixWindowProjectKey);
  return typeof stored === "string" && stored.trim() !== "" ? stored : null;
}

function trackMatrixWindow(window: WindowHandle): Promise<void> {
  return trackWindowBounds(window, () => saveWorkstationWindowBounds(window, "matrix", readMatrixWindowProject()), {
    shouldSave: () => readMatrixWindowProject() !== null && !isLayoutSavingPaused(readMatrixWindowProject(), "matrix"),
  });
}

async function matrixWindowExists(): Promise<boolean> {
  return (await getWindow(matrixWindowLabel)) !== null;
}

// `main`'s page answers every end of a matrix window. The memory is read before the matrix window
// is looked for: a memory written later belongs to a matrix that already exists by then, so a
// replaced matrix's end never shows the window that its successor hid.
export async function returnReplacedWorkflowWindow(): Promise<void> {
  const replaced = readReplacedWorkflowWindow();
  if (!replaced) return;
  if (await matrixWindowExists()) return;
  if (readReplacedWorkflowWindow()?.rememberedAt === replaced.rememberedAt) forgetReplacedWorkflowWindow();
  await restoreWorkflowWindow(replaced.workflowId, replaced.layout);
}

// Installed once by `main`'s page. A memory left by an earlier run (no matrix window is open at
// start) is dropped, so it never reaches a later workstation's windows.
export async function installReplacedWorkflowReturn(): Promise<() => void> {
  if (!isDesktopShell()) return () => {};
  if (!(await matrixWindowExists())) forgetReplacedWorkflowWindow();
  return listen(
    WINDOW_DESTROYED_EVENT,
    () => {
      void returnReplacedWorkflowWindow().catch(() => undefined);
    },
    { target: matrixWindowLabel },
  );
}

// An open matrix window is shown again, never closed and opened anew: its end would reach
// `main`'s page, which brings back the workflow window it stood in for, possibly after the caller
// has hidden that window again. The remembered workflow window is replaced by the one named now,
// and stays as it was when none is named.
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
  const place = async () => (await resolveWorkstationBounds("matrix", projectId)) ?? layout ?? null;
  const row = windowRows.matrix;
  await openOrShowWindow({
    label: matrixWindowLabel,
    url: matrixWindowUrl,
    title: () => windowTitle(row),
    defaultSize: row.defaultSize,
    minimumSize: row.minimumSize,
    reshow: async (window) => {
      // The place the window had is kept for the project it showed until now.
      const previous = readMatrixWindowProject();
      if (previous !== null && previous !== projectId) await saveWorkstationWindowBounds(window, "matrix", previous);
      writeJson(matrixWindowProjectKey, projectId);
      announceMatrixWindowShown(projectId);
      await applyWindowBounds(window, await place());
      await showAndFocus(window);
    },
    initialBounds: async () => {
      writeJson(matrixWindowProjectKey, projectId);
      return place();
    },
    afterCreation: trackMatrixWindow,
  });
  // Written once the matrix window exists (see returnReplacedWorkflowWindow).
  if (replacedWorkflowId) {
    const earlier = readReplacedWorkflowWindow();
    const kept = earlier?.workflowId === replacedWorkflowId ? earlier.layout : null;
    rememberReplacedWorkflowWindow(replacedWorkflowId, replacedWorkflowLayout ?? layout ?? kept);
  }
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
