import { dialog, isDesktopShell } from "../framework";
import { translate } from "../i18n";

// True inside the desktop program, where the native export commands exist.
export function isDesktopApp(): boolean {
  return isDesktopShell();
}

async function pickFolder(desktopOnlyKey: "exportStatus.singleClipDesktopOnly" | "exportStatus.desktopOnly"): Promise<string | null> {
  if (!isDesktopApp()) throw new Error(translate(desktopOnlyKey));
  const answer = await dialog.open({ directory: true, multiple: false, title: translate("dialogs.selectExportFolder") });
  return typeof answer === "string" && answer !== "" ? answer : null;
}

// The chosen folder, or null when the user cancels.
export function pickSingleClipExportFolder(): Promise<string | null> {
  return pickFolder("exportStatus.singleClipDesktopOnly");
}

export function pickExportFolder(): Promise<string | null> {
  return pickFolder("exportStatus.desktopOnly");
}
