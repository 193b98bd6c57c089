// Window labels. Fixed labels name one window each; the workflow and video families add an id.

export const launcherWindowLabel = "launcher";
export const mainWindowLabel = "main";
export const matrixWindowLabel = "matrix-window";
export const registerFeedWindowLabel = "register-feed-window";
export const clipEditorWindowLabel = "clip-editor-window";
export const playlistWindowLabel = "playlist-window";
export const presentationModeWindowLabel = "presentation-mode-window";
export const videoExportSettingsWindowLabel = "video-export-settings-window";

const workflowFamily = "workflow-window";
const videoFamily = "video-window";

// Labels carry letters, digits, "-" and "_" only.
function labelSafe(id: string): string {
  return id.replace(/[^A-Za-z0-9_-]/g, "-");
}

export function workflowWindowLabel(workflowId: string): string {
  return `${workflowFamily}-${labelSafe(workflowId)}`;
}

export function videoWindowLabel(sessionId: string): string {
  return `${videoFamily}-${labelSafe(sessionId)}`;
}

export function isWorkflowWindowLabel(label: string): boolean {
  return label.startsWith(workflowFamily);
}

export function isVideoWindowLabel(label: string): boolean {
  return label.startsWith(videoFamily);
}

export function videoSessionIdFromLabel(label: string): string | null {
  const prefix = `${videoFamily}-`;
  if (!label.startsWith(prefix) || label.length === prefix.length) return null;
  return label.slice(prefix.length);
}
