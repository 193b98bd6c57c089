import { getWindow, isDesktopShell } from "../../framework";
import { registerFeedWindowLabel } from "./labels";
import { closeWindowByLabel, hideWindowByLabel, openOrShowWindow, showAndFocus } from "./openWindow";
import { registerFeedWindowUrl } from "./urls";
import { windowRows, windowTitle } from "./windowTable";
import { resolveWorkstationBounds, saveWorkstationWindowBounds, trackWorkstationWindow } from "./workstationLayout";

export interface OpenRegisterFeedWindowOptions {
  placement?: "workstation";
  projectId?: string | null;
}

export async function openRegisterFeedWindow({ placement, projectId = null }: OpenRegisterFeedWindowOptions = {}): Promise<void> {
  const row = windowRows.registerFeed;
  await openOrShowWindow({
    label: registerFeedWindowLabel,
    url: registerFeedWindowUrl,
    title: () => windowTitle(row),
    defaultSize: row.defaultSize,
    minimumSize: row.minimumSize,
    reshow: showAndFocus,
    initialBounds: async () =>
      placement === "workstation" ? resolveWorkstationBounds("registerFeed", projectId) : null,
    // Tracked whatever the placement (nothing without a project).
    afterCreation: (window) => trackWorkstationWindow(window, "registerFeed", projectId),
  });
}

export function closeRegisterFeedWindow(): Promise<void> {
  return closeWindowByLabel(registerFeedWindowLabel);
}

export function hideRegisterFeedWindow(): Promise<void> {
  return hideWindowByLabel(registerFeedWindowLabel);
}

export async function saveRegisterFeedWindowBounds(projectId?: string | null): Promise<void> {
  if (!projectId || !isDesktopShell()) return;
  const window = await getWindow(registerFeedWindowLabel);
  if (window) await saveWorkstationWindowBounds(window, "registerFeed", projectId);
}
