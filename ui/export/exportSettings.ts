import { postOnChannel } from "../shell/windows/crossWindowChannel";
import { isPlainObject, readJson, writeText } from "../shell/windows/localRecords";

export const exportSettingsKey = "korvi.export.settings";
export const exportSettingsChannelName = "korvi-export-settings";

// The whole record travels with every export; the native side reads `resolution`,
// `maintainOriginalResolution`, `quality`, `fps`, `exportAudio`, `showClipName`, `showNotes` and
// `textPosition`, and ignores the rest. `fps` is text: the native side refuses a number.
export interface ExportSettings {
  quickExport: boolean;
  resolution: string;
  maintainOriginalResolution: boolean;
  quality: string;
  fps: string;
  splitFiles: boolean;
  closeWindowWhenExportFinishes: boolean;
  showVideoAndDrawings: boolean;
  insertImageLogo: boolean;
  exportAudio: boolean;
  useOriginalAudio: boolean;
  externalAudioFile: boolean;
  addText: boolean;
  useVideoPlayerSettings: boolean;
  showClipName: boolean;
  showDescriptors: boolean;
  showNotes: boolean;
  textPosition: string;
  // Keys written by other versions are kept as they were.
  [key: string]: unknown;
}

export const exportSettingsDefaults: Readonly<ExportSettings> = Object.freeze({
  quickExport: false,
  resolution: "1280 x 720",
  maintainOriginalResolution: false,
  quality: "High Quality",
  fps: "25",
  splitFiles: false,
  closeWindowWhenExportFinishes: false,
  showVideoAndDrawings: true,
  insertImageLogo: false,
  exportAudio: true,
  useOriginalAudio: true,
  externalAudioFile: false,
  addText: false,
  useVideoPlayerSettings: false,
  showClipName: true,
  showDescriptors: false,
  showNotes: true,
  textPosition: "bottom",
});

export interface ExportSettingsUpdateMessage {
  type: "export-settings:update";
  settings: ExportSettings;
}

// Stored values are not checked: what the user (or an older version) stored is what the native
// side is sent, and it reports what it cannot read.
export function readExportSettings(): ExportSettings {
  const stored = readJson(exportSettingsKey);
  return { ...exportSettingsDefaults, ...(isPlainObject(stored) ? stored : {}) };
}

export interface StoredExportSettings {
  settings: ExportSettings;
  stored: boolean;
}

// Like `saveExportSettings`, and also tells whether local storage took the record, so that the
// settings window closes only once the user's choice is kept.
export function storeExportSettings(settings: Partial<ExportSettings>): StoredExportSettings {
  const merged: ExportSettings = { ...exportSettingsDefaults, ...settings };
  const stored = writeText(exportSettingsKey, JSON.stringify(merged));
  // Other windows are told only of a record they can read back.
  if (stored) {
    const message: ExportSettingsUpdateMessage = { type: "export-settings:update", settings: merged };
    postOnChannel(exportSettingsChannelName, message);
  }
  return { settings: merged, stored };
}

export function saveExportSettings(settings: Partial<ExportSettings>): ExportSettings {
  return storeExportSettings(settings).settings;
}
