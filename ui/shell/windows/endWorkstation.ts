import { clearActiveSession, dropUnfinishedRecordings } from "../../live-tagging/registerFeedStore";
import { clearPlaybackClock } from "../../live-tagging/playbackSync";
import { closeClipEditorWindow } from "./clipEditorWindow";
import { showMainWindow } from "./mainWindow";
import { closeMatrixWindow, forgetReplacedWorkflowWindow } from "./matrixWindow";
import { closePlaylistWindow } from "./playlistWindow";
import { closePresentationModeWindow } from "./presentationModeWindow";
import { closeRegisterFeedWindow } from "./registerFeedWindow";
import { clearRuntimeEditSession } from "./runtimeEditSession";
import { closeAllVideoWindows } from "./videoWindowHandles";
import { clearVideoWindowSessions } from "./videoWindowSessions";
import { closeAllWorkflowWindows } from "./workflowWindows";

// Set while this page ends the workstation, so that the closings it causes start no second one.
let ending = false;

function absorb(step: () => void): void {
  try {
    step();
  } catch {
    // Every record is removed on its own; one failure stops none of the others.
  }
}

// The user closed a video window: the tagging records go, `main` shows, and every window of the
// workstation and of presentations closes. `main` is shown first so the program runs on.
export async function endWorkstation(): Promise<void> {
  if (ending) return;
  ending = true;
  try {
    // The workflow window is about to be destroyed, which runs none of its page's code: its
    // dashboard's unfinished recording leaves the feed here, while the project is still known.
    absorb(dropUnfinishedRecordings);
    absorb(clearActiveSession);
    absorb(clearRuntimeEditSession);
    absorb(clearPlaybackClock);
    absorb(clearVideoWindowSessions);
    // The workflow window goes too: the matrix's end must not bring back a later one of that id.
    absorb(forgetReplacedWorkflowWindow);
    try {
      await showMainWindow();
    } catch (error) {
      console.error("Failed to end runtime workstation after Video Window close.", error);
      return;
    }
    await Promise.allSettled([
      closeAllWorkflowWindows(),
      closeRegisterFeedWindow(),
      closeMatrixWindow(),
      closePlaylistWindow(),
      closeClipEditorWindow(),
      closePresentationModeWindow(),
      closeAllVideoWindows(),
    ]);
    // A clock written by the video window just before it went can reach storage after the first
    // clearing: with every window closed, nothing writes it any more.
    absorb(clearPlaybackClock);
  } finally {
    ending = false;
  }
}
