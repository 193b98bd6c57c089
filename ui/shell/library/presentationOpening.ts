import { loadProject } from "../../data/projects";
import type { ClipReviewItem } from "../../live-tagging/registerFeedStore";
import { startClipReview } from "../../live-tagging/playbackSync";
import type { PlaylistClip } from "../../presentations/playlistTypes";
import { presentationListClips, type Presentation } from "../../presentations/presentationsStore";
import { openVideoWindow, type VideoWindowVideo } from "../windows";

// The last piece of a path split at either separator; "Video" when that piece is empty.
export function videoFileNameFromPath(path: string): string {
  const last = path.split(/[/\\]/).pop() ?? "";
  return last === "" ? "Video" : last;
}

export function isPlayableClip(clip: PlaylistClip): boolean {
  return (
    clip.isVisible !== false &&
    Number.isFinite(clip.clipStartSeconds) &&
    Number.isFinite(clip.clipEndSeconds) &&
    clip.clipEndSeconds >= clip.clipStartSeconds
  );
}

// The clip's own video, else its project's; none when neither is known or the project is gone.
export async function resolveClipVideo(clip: PlaylistClip): Promise<VideoWindowVideo | null> {
  if (clip.videoPath) return { path: clip.videoPath, filename: videoFileNameFromPath(clip.videoPath) };
  if (!clip.projectId) return null;
  try {
    const project = await loadProject(clip.projectId);
    if (!project.videoPath) return null;
    return { path: project.videoPath, filename: project.videoFilename || videoFileNameFromPath(project.videoPath) };
  } catch {
    return null;
  }
}

export function clipReviewItemOf(clip: PlaylistClip): ClipReviewItem {
  return {
    id: clip.clipId,
    sequence: clip.orderIndex,
    categoryName: clip.categoryName,
    categoryColor: clip.categoryColor,
    descriptorNames: clip.descriptorNames,
    timestampSeconds: clip.timestampSeconds,
    clipStartSeconds: clip.clipStartSeconds,
    clipEndSeconds: clip.clipEndSeconds,
  };
}

// Plays the first usable clip of the lists in their order in a new video window. A list whose
// first usable clip has no video is passed over as a whole.
export async function openFirstPresentationClip(presentation: Presentation): Promise<void> {
  const lists = [...presentation.lists].sort((a, b) => a.orderIndex - b.orderIndex);
  for (const list of lists) {
    const clip = presentationListClips(presentation, list.listId).find(isPlayableClip);
    if (!clip) continue;
    const video = await resolveClipVideo(clip);
    if (!video) continue;
    await openVideoWindow(video, { placement: "presentation" });
    startClipReview(clipReviewItemOf(clip));
    return;
  }
}
