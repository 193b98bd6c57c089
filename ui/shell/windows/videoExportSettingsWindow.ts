import { storageKeys } from "../../i18n";
import { videoExportSettingsWindowLabel } from "./labels";
import { openOrShowWindow, showAndFocus } from "./openWindow";
import { reapplySavedBounds, trackSingleWindowBounds } from "./singleWindowBounds";
import { videoExportSettingsWindowUrl } from "./urls";
import { readWindowBounds } from "./windowBounds";
import { windowRows, windowTitle } from "./windowTable";

const boundsKey = storageKeys.windowLayout.videoExportSettings;

export async function openVideoExportSettingsWindow(): Promise<void> {
  const row = windowRows.videoExportSettings;
  await openOrShowWindow({
    label: videoExportSettingsWindowLabel,
    url: videoExportSettingsWindowUrl,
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
