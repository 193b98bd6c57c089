// The playlist window's pure rules: column widths, text colours on clip badges, durations and the
// selection of clip rows.
import { readJson, writeJson, isPlainObject } from "../shell/windows/localRecords";

export const playlistColumnWidthsKey = "korvi.playlist.columnWidths";

export type PlaylistColumnKey =
  | "order"
  | "play"
  | "visible"
  | "time"
  | "category"
  | "descriptors"
  | "notes"
  | "duration"
  | "delete"
  | "edit";

export type PlaylistColumnWidths = Record<PlaylistColumnKey, number>;

export interface PlaylistColumn {
  key: PlaylistColumnKey;
  // The header text's key, or the text itself for "#".
  header: string;
  defaultWidth: number;
  minimumWidth: number;
}

export const playlistColumns: readonly PlaylistColumn[] = [
  { key: "order", header: "#", defaultWidth: 48, minimumWidth: 42 },
  { key: "play", header: "common.play", defaultWidth: 44, minimumWidth: 40 },
  { key: "visible", header: "common.visible", defaultWidth: 64, minimumWidth: 56 },
  { key: "time", header: "common.time", defaultWidth: 88, minimumWidth: 72 },
  { key: "category", header: "common.name", defaultWidth: 150, minimumWidth: 120 },
  { key: "descriptors", header: "common.descriptors", defaultWidth: 210, minimumWidth: 140 },
  { key: "notes", header: "common.notes", defaultWidth: 170, minimumWidth: 140 },
  { key: "duration", header: "common.duration", defaultWidth: 64, minimumWidth: 54 },
  { key: "delete", header: "common.delete", defaultWidth: 52, minimumWidth: 46 },
  { key: "edit", header: "common.edit", defaultWidth: 56, minimumWidth: 50 },
];

export function defaultPlaylistColumnWidths(): PlaylistColumnWidths {
  return Object.fromEntries(playlistColumns.map((column) => [column.key, column.defaultWidth])) as PlaylistColumnWidths;
}

export function normalizePlaylistColumnWidths(value: unknown): PlaylistColumnWidths {
  const stored = isPlainObject(value) ? value : {};
  return Object.fromEntries(
    playlistColumns.map((column) => {
      const width = stored[column.key];
      const chosen = typeof width === "number" && Number.isFinite(width) ? width : column.defaultWidth;
      return [column.key, Math.max(column.minimumWidth, chosen)];
    }),
  ) as PlaylistColumnWidths;
}

export function readPlaylistColumnWidths(): PlaylistColumnWidths {
  return normalizePlaylistColumnWidths(readJson(playlistColumnWidthsKey));
}

// Widths that cannot be stored stay in effect until the window closes.
export function writePlaylistColumnWidths(widths: PlaylistColumnWidths): void {
  writeJson(playlistColumnWidthsKey, widths);
}

export function resizedColumnWidth(key: PlaylistColumnKey, startWidth: number, startX: number, pointerX: number): number {
  const column = playlistColumns.find((entry) => entry.key === key);
  return Math.max(column?.minimumWidth ?? 0, Math.round(startWidth + pointerX - startX));
}

export function playlistColumnTemplate(widths: PlaylistColumnWidths): string {
  return playlistColumns.map((column) => `${widths[column.key]}px`).join(" ");
}

export function playlistTableWidth(widths: PlaylistColumnWidths): number {
  return playlistColumns.reduce((total, column) => total + widths[column.key], 0);
}

const hexPattern = /^#([0-9a-fA-F]{2})([0-9a-fA-F]{2})([0-9a-fA-F]{2})$/;

export function readableTextColor(hex: string): string {
  const match = hexPattern.exec(hex);
  if (!match) return "#f8fafc";
  const [red, green, blue] = match.slice(1).map((part) => parseInt(part, 16));
  const luminance = (0.299 * red + 0.587 * green + 0.114 * blue) / 255;
  return luminance > 0.58 ? "#0f172a" : "#ffffff";
}

function twoDigits(value: number): string {
  return String(value).padStart(2, "0");
}

export function formatClockDuration(seconds: number): string {
  const whole = Number.isFinite(seconds) ? Math.max(0, Math.round(seconds)) : 0;
  const hours = Math.floor(whole / 3600);
  const minutes = Math.floor((whole % 3600) / 60);
  return `${twoDigits(hours)}:${twoDigits(minutes)}:${twoDigits(whole % 60)}`;
}

export interface ClipSelection {
  selectedClipIds: string[];
  anchorClipId: string | null;
}

export interface ClipClick {
  shiftKey: boolean;
  // Ctrl or Meta.
  toggleKey: boolean;
}

// A click on a clip row: the new selection, and whether the presentation plays on from the clip
// (a plain click only).
export function clickedClipSelection(
  clipIds: readonly string[],
  selection: ClipSelection,
  clickedClipId: string,
  click: ClipClick,
): ClipSelection & { playFromClip: boolean } {
  const anchor = selection.anchorClipId;
  if (click.shiftKey && anchor !== null) {
    const from = clipIds.indexOf(anchor);
    const to = clipIds.indexOf(clickedClipId);
    if (from >= 0 && to >= 0) {
      const [low, high] = from <= to ? [from, to] : [to, from];
      return { selectedClipIds: clipIds.slice(low, high + 1), anchorClipId: anchor, playFromClip: false };
    }
  }
  if (click.toggleKey) {
    const selected = selection.selectedClipIds.includes(clickedClipId)
      ? selection.selectedClipIds.filter((id) => id !== clickedClipId)
      : [...selection.selectedClipIds, clickedClipId];
    return { selectedClipIds: selected, anchorClipId: clickedClipId, playFromClip: false };
  }
  return { selectedClipIds: [clickedClipId], anchorClipId: clickedClipId, playFromClip: true };
}
