import { isDesktopShell, type WindowHandle } from "../../framework";
import { openInBrowser } from "./browserFallback";
import { endWorkstation } from "./endWorkstation";
import { videoSessionIdFromLabel, videoWindowLabel } from "./labels";
import { createPlacedWindow } from "./openWindow";
import { resolvePresentationBounds, trackPresentationWindow } from "./presentationLayout";
import { videoWindowUrl } from "./urls";
import { closeAllVideoWindows, listVideoWindows as videoWindows, videoWindowClosedByUser } from "./videoWindowHandles";
import { createVideoWindowSession, readVideoWindowSession, type VideoWindowVideo } from "./videoWindowSessions";
import { videoWindowSize, videoWindowTitle } from "./windowTable";
import { resolveWorkstationBounds, saveWorkstationWindowBounds, trackWorkstationWindow } from "./workstationLayout";

export type VideoWindowPlacement = "workstation" | "presentation";

export interface OpenVideoWindowOptions {
  placement?: VideoWindowPlacement;
  projectId?: string | null;
}

export { closeAllVideoWindows, videoWindowClosedByUser };

function listenForVideoWindowEnd(window: WindowHandle): void {
  void window
    .onDestroyed((event) => {
      if (videoWindowClosedByUser(event)) {
        void endWorkstation();
      }
    })
    .catch(() => undefined);
}

// Every opening makes a new session and a new window.
export async function openVideoWindow(
  video: VideoWindowVideo,
  { placement, projectId = null }: OpenVideoWindowOptions = {},
): Promise<void> {
  const session = createVideoWindowSession(video);
  const url = videoWindowUrl(session.id);
  if (!isDesktopShell()) {
    openInBrowser(url);
    return;
  }
  const bounds =
    placement === "workstation"
      ? await resolveWorkstationBounds("video", projectId)
      : placement === "presentation"
        ? await resolvePresentationBounds("video")
        : null;
  const window = await createPlacedWindow(
    videoWindowLabel(session.id),
    url,
    videoWindowTitle(video.filename),
    videoWindowSize.defaultSize,
    videoWindowSize.minimumSize,
    bounds,
  );
  if (placement === "workstation") await trackWorkstationWindow(window, "video", projectId);
  if (placement === "presentation") await trackPresentationWindow(window, "video");
  listenForVideoWindowEnd(window);
}

// Focuses the first video window when it shows this file; otherwise replaces every video window.
export async function focusOrOpenVideoWindow(video: VideoWindowVideo): Promise<void> {
  if (!isDesktopShell()) {
    await openVideoWindow(video);
    return;
  }
  try {
    const [first] = await videoWindows();
    if (first) {
      const sessionId = videoSessionIdFromLabel(first.label);
      const session = sessionId ? readVideoWindowSession(sessionId) : null;
      if (session?.path === video.path) {
        await first.setFocus();
        return;
      }
      await closeAllVideoWindows();
    }
  } catch {
    // Looking at the open windows may fail; a new window is opened all the same.
  }
  await openVideoWindow(video);
}

export async function hideAllVideoWindows(): Promise<void> {
  if (!isDesktopShell()) return;
  const windows = await videoWindows();
  await Promise.all(windows.map((window) => window.hide()));
}

export async function showAllVideoWindows(): Promise<boolean> {
  if (!isDesktopShell()) return false;
  const windows = await videoWindows();
  if (windows.length === 0) return false;
  await Promise.all(windows.map(async (window) => {
    await window.show();
    await window.unminimize();
  }));
  await windows[0].setFocus();
  return true;
}

export async function saveVideoWindowBounds(projectId?: string | null): Promise<void> {
  if (!isDesktopShell() || !projectId) return;
  const windows = await videoWindows();
  await Promise.all(windows.map((window) => saveWorkstationWindowBounds(window, "video", projectId)));
}
