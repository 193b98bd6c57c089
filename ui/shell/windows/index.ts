export { subscribeAppNavigation, type AppNavigationMessage } from "./appNavigation";
export {
  minimizeMainWindow,
  navigateMainWindow,
  navigateMainWindowBeside,
  showMainWindow,
  showMainWindowAtRight,
  showMainWindowBeside,
} from "./mainWindow";
export {
  clipEditorWindowLabel,
  isVideoWindowLabel,
  isWorkflowWindowLabel,
  launcherWindowLabel,
  mainWindowLabel,
  matrixWindowLabel,
  playlistWindowLabel,
  presentationModeWindowLabel,
  registerFeedWindowLabel,
  videoExportSettingsWindowLabel,
  videoSessionIdFromLabel,
  videoWindowLabel,
  workflowWindowLabel,
} from "./labels";
export { clipEditorWindowUrl, videoWindowUrl, workflowWindowUrl, type WorkflowWindowMode } from "./urls";
export { windowRows } from "./windowTable";
export {
  closeAllWorkflowWindows,
  closeCurrentWorkflowWindow,
  closeWorkflowWindow,
  focusWorkflowWindow,
  openWorkflowWindow,
  readWorkflowWindowBounds,
  restoreWorkflowWindow,
  saveAndHideWorkflowWindow,
  type OpenWorkflowWindowOptions,
} from "./workflowWindows";
export {
  closeCurrentMatrixWindow,
  closeMatrixWindow,
  forgetReplacedWorkflowWindow,
  installReplacedWorkflowReturn,
  openMatrixWindow,
  saveAndHideMatrixWindow,
  showMatrixWindow,
  type OpenMatrixWindowOptions,
} from "./matrixWindow";
export {
  closeRegisterFeedWindow,
  hideRegisterFeedWindow,
  openRegisterFeedWindow,
  saveRegisterFeedWindowBounds,
  type OpenRegisterFeedWindowOptions,
} from "./registerFeedWindow";
export { closeClipEditorWindow, openClipEditorWindow } from "./clipEditorWindow";
export {
  announceClipEditorClip,
  clearActiveClipEditorClipId,
  readActiveClipEditorClipId,
  subscribeClipEditorOpen,
  type ClipEditorOpenMessage,
} from "./clipEditorRecords";
export {
  closePlaylistWindow,
  openPlaylistWindow,
  trackPlaylistPresentationPlacement,
  type OpenPlaylistWindowOptions,
} from "./playlistWindow";
export {
  closePresentationModeWindow,
  isPresentationModeWindowOpen,
  openPresentationModeWindow,
  stopWatchingPresentationModeWindow,
  watchPresentationModeWindow,
  type OpenPresentationModeWindowOptions,
} from "./presentationModeWindow";
export {
  publishPresentationModeWindowStatus,
  readPresentationModeState,
  subscribePresentationModeWindowStatus,
  writePresentationModeState,
  type PresentationModeState,
  type PresentationModeWindowStatus,
} from "./presentationModeRecords";
export { openVideoExportSettingsWindow } from "./videoExportSettingsWindow";
export {
  clearRuntimeEditSession,
  clearRuntimeEditSessionOfProject,
  readRuntimeEditSession,
  writeRuntimeEditSession,
  type RuntimeEditSession,
} from "./runtimeEditSession";
export {
  closeAllVideoWindows,
  focusOrOpenVideoWindow,
  hideAllVideoWindows,
  openVideoWindow,
  saveVideoWindowBounds,
  showAllVideoWindows,
  type OpenVideoWindowOptions,
  type VideoWindowPlacement,
} from "./videoWindows";
export {
  clearVideoWindowSessions,
  createVideoWindowSession,
  newVideoSessionId,
  readVideoWindowSession,
  type VideoWindowSession,
  type VideoWindowVideo,
} from "./videoWindowSessions";
export { endWorkstation } from "./endWorkstation";
export { readWindowBounds, writeWindowBounds, type WindowBounds } from "./windowBounds";
export { trackWindowBounds, type TrackOptions } from "./trackWindowBounds";
export { applyWindowBounds, readLogicalWindowRect, readPhysicalWindowRect } from "./windowRects";
export {
  forgetWorkstationLayout,
  isLayoutSavingPaused,
  resolveWorkstationBounds,
  saveWorkstationWindowBounds,
  setLayoutSavingPaused,
  trackWorkstationWindow,
} from "./workstationLayout";
export { computeWorkstationTiling, type WorkstationEntry, type WorkstationWindowId } from "./workstationTiling";
export {
  computePresentationPlacement,
  readUsablePresentationLayout,
  resolvePresentationBounds,
  savePresentationWindowBounds,
  trackPresentationWindow,
  type PresentationEntry,
  type PresentationWindowId,
} from "./presentationLayout";
export { leftEdgePlacement, moveToLeftEdge, moveToRightEdge, rightEdgePlacement } from "./edgePlacement";
export { besidePlacement, builderPlacementBesideMain, moveBeside } from "./besidePlacement";
export type { Rect } from "./geometry";
