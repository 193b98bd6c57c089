import { clearRegisterFeed, writeProjectSession } from "../live-tagging/registerFeedStore";
import { clearPlaylist } from "../presentations/playlistStore";
import { moveInactiveProjectsOut } from "./projectRecordsArchive";
import { createProject, type Project } from "./projects";
import type { ProjectVideo } from "./projectVideo";
import { closeWorkstationWindows, openWorkstationWindows } from "./projectWorkstation";
import { runWorkstationLaunch } from "./workstationLaunches";

export interface NewProjectRequest {
  name: string;
  video: ProjectVideo;
  templateId: string;
}

// Creates the project with a fresh session and empty feed and playlist, then moves `main` to the
// project's workspace and opens the workstation. A failure before the move rejects; a failure of
// the windows after it is handed to the workspace page, which is what the coach now sees.
export async function createNewProject(
  { name, video, templateId }: NewProjectRequest,
  navigate: (path: string) => void,
): Promise<Project> {
  const project = await createProject({
    name,
    videoPath: video.path,
    videoFilename: video.filename,
    videoDurationSeconds: null,
    dashboardTemplateId: templateId,
  });
  writeProjectSession(project.id, templateId, {
    videoPath: video.path,
    videoFilename: video.filename,
    lastVideoTimestampSeconds: 0,
  });
  clearRegisterFeed(project.id);
  clearPlaylist(project.id);
  await runWorkstationLaunch(project.id, async () => {
    navigate(`/korvi/projects/${project.id}`);
    await closeWorkstationWindows(templateId);
    await openWorkstationWindows({
      projectId: project.id,
      workflowId: templateId,
      video,
      seek: { seconds: 0, play: false },
    });
  });
  // The new project is the one worked on now; the one before it goes to the database.
  void moveInactiveProjectsOut().catch((error: unknown) => console.error(error));
  return project;
}
