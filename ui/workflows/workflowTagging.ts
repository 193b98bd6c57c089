import { moveProjectRecordsBack } from "../data/projectRecordsArchive";
import { getCurrentWindow, isDesktopShell } from "../framework";
import { translate } from "../i18n";
import { readPlaybackClock, seekVideo } from "../live-tagging/playbackSync";
import { readActiveSession, readProjectSession } from "../live-tagging/registerFeedStore";
import {
  applyWindowBounds,
  clearRuntimeEditSession,
  hideAllVideoWindows,
  hideRegisterFeedWindow,
  minimizeMainWindow,
  navigateMainWindow,
  navigateMainWindowBeside,
  openRegisterFeedWindow,
  openVideoWindow,
  readPhysicalWindowRect,
  readRuntimeEditSession,
  resolveWorkstationBounds,
  saveAndHideMatrixWindow,
  saveRegisterFeedWindowBounds,
  saveVideoWindowBounds,
  saveWorkstationWindowBounds,
  setLayoutSavingPaused,
  showAllVideoWindows,
  showMatrixWindow,
  writeRuntimeEditSession,
} from "../shell/windows";
import { nowIso } from "../shell/windows/localRecords";
import { showAndFocus } from "../shell/windows/openWindow";
import { hasProject, type WorkflowWindowMode } from "./workflowWindowRules";

export const layoutResumeDelayMs = 800;

export interface TaggingSwitchContext {
  workflowId: string;
  projectId: string | null;
  isCreationMode: boolean;
  setMode: (mode: WorkflowWindowMode) => void;
}

export function workflowsPagePath(workflowId: string, now = Date.now()): string {
  return `/korvi/workflows?workflowId=${encodeURIComponent(workflowId)}&edit=${now}`;
}

// Edit in mid-game: remember where tagging stopped, put the workstation away and hand the main
// window to the workflows page with this workflow open.
export async function openBuilderFromTagging({ workflowId, projectId, isCreationMode, setMode }: TaggingSwitchContext): Promise<void> {
  if (isCreationMode) return;
  if (!hasProject(projectId)) {
    setMode("builder");
    return;
  }
  const current = isDesktopShell() ? getCurrentWindow() : null;
  const bounds = current ? await readPhysicalWindowRect(current) : null;
  const clock = readPlaybackClock();
  if (current) await saveWorkstationWindowBounds(current, "workflow", projectId);
  await Promise.all([saveVideoWindowBounds(projectId), saveRegisterFeedWindowBounds(projectId)]);
  setLayoutSavingPaused(projectId, "workflow", true);
  const matrixWasOpen = await saveAndHideMatrixWindow(projectId);
  writeRuntimeEditSession({
    projectId,
    workflowId,
    timestampSeconds: clock?.timestampSeconds ?? null,
    wasPlaying: clock?.isPlaying ?? false,
    matrixWasOpen,
    createdAt: nowIso(),
  });
  setMode("builder");
  await hideAllVideoWindows();
  await hideRegisterFeedWindow();
  const path = workflowsPagePath(workflowId);
  if (bounds) await navigateMainWindowBeside(path, bounds);
  else await navigateMainWindow(path);
}

// Back to tagging: the workstation's windows return at their places and the video resumes where
// Edit left it. Layout saving resumes shortly after, whatever happened.
export async function returnToTagging({ workflowId, projectId, isCreationMode, setMode }: TaggingSwitchContext): Promise<void> {
  if (isCreationMode) return;
  if (!hasProject(projectId)) {
    setMode("preview");
    return;
  }
  try {
    // Another project may have been opened from main while this window was building, moving this
    // one's records into the database: its session and tags come back before tagging goes on,
    // or the next tag would start a feed of its own that outlives the stored one.
    await moveProjectRecordsBack(projectId);
    const active = readActiveSession();
    const session = active && active.projectId === projectId ? active : readProjectSession(projectId);
    const stored = readRuntimeEditSession();
    const edit = stored && stored.projectId === projectId && stored.workflowId === workflowId ? stored : null;
    const seekTime = edit?.timestampSeconds ?? session?.lastVideoTimestampSeconds ?? null;
    const wasPlaying = edit?.wasPlaying ?? false;
    const matrixWasOpen = edit?.matrixWasOpen ?? false;
    setMode("preview");
    const current = isDesktopShell() ? getCurrentWindow() : null;
    if (current) await applyWindowBounds(current, await resolveWorkstationBounds("workflow", projectId));
    if (session?.videoPath) {
      const shown = await showAllVideoWindows();
      if (!shown) {
        await openVideoWindow(
          { path: session.videoPath, filename: session.videoFilename || translate("projects.noVideo") },
          { placement: "workstation", projectId },
        );
      }
      if (seekTime !== null) seekVideo(seekTime, wasPlaying);
    }
    await openRegisterFeedWindow({ placement: "workstation", projectId });
    if (matrixWasOpen) await showMatrixWindow();
    if (current) await showAndFocus(current);
    await minimizeMainWindow();
    clearRuntimeEditSession();
  } finally {
    setTimeout(() => setLayoutSavingPaused(projectId, "workflow", false), layoutResumeDelayMs);
  }
}
