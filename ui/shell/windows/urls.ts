// Page routes of the windows, on the program's own origin.

export const mainWindowUrl = "/korvi";
export const matrixWindowUrl = "/matrix";
export const registerFeedWindowUrl = "/register-feed";
export const playlistWindowUrl = "/playlist";
export const presentationModeWindowUrl = "/presentation-mode";
export const videoExportSettingsWindowUrl = "/video-export-settings";

export type WorkflowWindowMode = "builder" | "preview";

export function workflowWindowUrl(
  workflowId: string,
  mode: WorkflowWindowMode = "builder",
  projectId: string | null = null,
  creationMode = false,
): string {
  const query = new URLSearchParams();
  if (mode === "preview") query.set("mode", "preview");
  if (projectId) query.set("projectId", projectId);
  if (creationMode) query.set("creationMode", "1");
  const search = query.toString();
  return `/workflow-builder/${encodeURIComponent(workflowId)}${search ? `?${search}` : ""}`;
}

export function videoWindowUrl(sessionId: string): string {
  return `/video-window/${encodeURIComponent(sessionId)}`;
}

// Encoded: an id holding "/", "?", "#" or "%" would otherwise break the route.
export function clipEditorWindowUrl(clipId: string): string {
  return `/clip-editor/${encodeURIComponent(clipId)}`;
}
