import { seekVideo } from "../live-tagging/playbackSync";
import {
  closeAllVideoWindows,
  closeMatrixWindow,
  forgetReplacedWorkflowWindow,
  closePlaylistWindow,
  closeRegisterFeedWindow,
  closeWorkflowWindow,
  minimizeMainWindow,
  openRegisterFeedWindow,
  openVideoWindow,
  openWorkflowWindow,
} from "../shell/windows";
import type { ProjectVideo } from "./projectVideo";

// One after another: a window of the earlier workstation must be gone before its successor opens.
export async function closeWorkstationWindows(workflowId: string): Promise<void> {
  // The earlier workstation's hidden workflow window is not brought back by its matrix's end.
  forgetReplacedWorkflowWindow();
  await closeWorkflowWindow(workflowId);
  await closeAllVideoWindows();
  await closeRegisterFeedWindow();
  await closeMatrixWindow();
  await closePlaylistWindow();
}

export interface WorkstationSeek {
  seconds: number;
  play: boolean;
}

export interface WorkstationWindows {
  projectId: string;
  workflowId: string;
  video: ProjectVideo | null;
  seek: WorkstationSeek | null;
}

// The video, the register feed and the workflow in preview, each placed for the project; then
// `main` steps aside. The seek is stored as well as posted, so the video window still opening
// applies it once its video has loaded.
export async function openWorkstationWindows({ projectId, workflowId, video, seek }: WorkstationWindows): Promise<void> {
  if (video) await openVideoWindow({ path: video.path, filename: video.filename }, { placement: "workstation", projectId });
  if (seek) seekVideo(seek.seconds, seek.play);
  await openRegisterFeedWindow({ placement: "workstation", projectId });
  await openWorkflowWindow(workflowId, { mode: "preview", projectId });
  await minimizeMainWindow();
}
