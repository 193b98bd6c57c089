import { storageKeys } from "../../i18n";
import { announceClipEditorClip, clearActiveClipEditorClipId } from "./clipEditorRecords";
import { clipEditorWindowLabel } from "./labels";
import { closeWindowByLabel, openOrShowWindow, showAndFocus } from "./openWindow";
import { reapplySavedBounds, trackSingleWindowBounds } from "./singleWindowBounds";
import { clipEditorWindowUrl } from "./urls";
import { readWindowBounds } from "./windowBounds";
import { windowRows, windowTitle } from "./windowTable";

const boundsKey = storageKeys.windowLayout.clipEditor;

// An open clip editor is not navigated: its page switches clips on the clip-editor:open message.
export async function openClipEditorWindow(clipId: string): Promise<void> {
  announceClipEditorClip(clipId);
  const row = windowRows.clipEditor;
  await openOrShowWindow({
    label: clipEditorWindowLabel,
    url: clipEditorWindowUrl(clipId),
    title: () => windowTitle(row),
    defaultSize: row.defaultSize,
    minimumSize: row.minimumSize,
    reshow: async (window) => {
      await reapplySavedBounds(window, boundsKey, row.minimumSize);
      await showAndFocus(window);
    },
    initialBounds: () => readWindowBounds(boundsKey, row.minimumSize),
    afterCreation: (window) => trackSingleWindowBounds(window, boundsKey),
  });
}

export async function closeClipEditorWindow(): Promise<void> {
  clearActiveClipEditorClipId();
  await closeWindowByLabel(clipEditorWindowLabel);
}
