export {
  exportSettingsChannelName,
  exportSettingsDefaults,
  exportSettingsKey,
  readExportSettings,
  saveExportSettings,
  storeExportSettings,
  type ExportSettings,
  type ExportSettingsUpdateMessage,
} from "./exportSettings";
export {
  boundExportJobHistory,
  createAllListsExportJob,
  createSelectedListExportJob,
  createSeparateListExportJobs,
  createSingleClipExportJob,
  exportJobHistoryLimit,
  exportJobsChannelName,
  exportJobsKey,
  readExportJobs,
  setExportJobStatus,
  writeExportJobs,
  type ExportJob,
  type ExportJobMode,
  type ExportJobStatus,
  type ExportJobsSnapshot,
  type ExportJobsSnapshotMessage,
} from "./exportJobs";
export {
  buildExportTimeline,
  buildTimelineSegments,
  chooseExportCommand,
  toClipListSegments,
  type ClipListSegment,
  type ExportTimelineEntry,
  type PresentationTimelineSegment,
} from "./exportTimeline";
export { parseExportResolution } from "./titleCardLayout";
export { renderTitleCardPng } from "./titleCardPng";
export {
  clipExportFileName,
  listExportFileName,
  presentationExportFileName,
  validateExportFileName,
  type ExportFileNameCheck,
} from "./exportFileNames";
export { isDesktopApp, pickExportFolder, pickSingleClipExportFolder } from "./exportFolders";
export {
  runPresentationExport,
  runSelectedListExport,
  runSeparateListExports,
  runSingleClipExport,
  type ExportRunResult,
  type SeparateListExportTarget,
} from "./exportRuns";
