import type { WindowOptions } from "../../framework";
import { translate } from "../../i18n";
import type { Rect, Size } from "./geometry";

export interface WindowRow {
  // A text key of the interface, else a fixed title.
  titleKey?: string;
  fixedTitle?: string;
  defaultSize: Size;
  minimumSize: Size;
}

export const windowRows = {
  main: { fixedTitle: "Korvi", defaultSize: { width: 560, height: 760 }, minimumSize: { width: 560, height: 420 } },
  workflow: {
    titleKey: "windowTitles.workflow",
    defaultSize: { width: 680, height: 820 },
    minimumSize: { width: 520, height: 320 },
  },
  matrix: {
    titleKey: "windowTitles.matrix",
    defaultSize: { width: 940, height: 620 },
    minimumSize: { width: 560, height: 360 },
  },
  registerFeed: {
    titleKey: "windowTitles.registerFeed",
    defaultSize: { width: 760, height: 520 },
    minimumSize: { width: 460, height: 280 },
  },
  clipEditor: {
    titleKey: "registerFeed.quickEdit",
    defaultSize: { width: 920, height: 640 },
    minimumSize: { width: 620, height: 420 },
  },
  // The playlist window carries the presentation mode title.
  playlist: {
    titleKey: "windowTitles.presentationMode",
    defaultSize: { width: 1040, height: 520 },
    minimumSize: { width: 640, height: 300 },
  },
  presentationMode: {
    titleKey: "windowTitles.presentationMode",
    defaultSize: { width: 960, height: 640 },
    minimumSize: { width: 640, height: 420 },
  },
  videoExportSettings: {
    titleKey: "windowTitles.videoExportSettings",
    defaultSize: { width: 640, height: 720 },
    minimumSize: { width: 520, height: 560 },
  },
} satisfies Record<string, WindowRow>;

export const videoWindowSize = {
  defaultSize: { width: 920, height: 680 },
  minimumSize: { width: 520, height: 360 },
} as const;

// Fixed English, after the video's file name.
export function videoWindowTitle(filename: string): string {
  return `Korvi Video - ${filename}`;
}

// Titles follow the language stored at the moment of creation.
export function windowTitle(row: WindowRow): string {
  return row.titleKey !== undefined ? translate(row.titleKey) : (row.fixedTitle ?? "");
}

// Every created window: resizable, not maximized, focused, visible; placed at the initial
// bounds when there are any, else centred at its default size.
export function creationOptions(
  url: string,
  title: string,
  defaultSize: Size,
  minimumSize: Size,
  bounds: Rect | null,
): WindowOptions {
  return {
    url,
    title,
    width: bounds?.width ?? defaultSize.width,
    height: bounds?.height ?? defaultSize.height,
    minWidth: minimumSize.width,
    minHeight: minimumSize.height,
    ...(bounds ? { x: bounds.x, y: bounds.y, center: false } : { center: true }),
    resizable: true,
    maximized: false,
    focus: true,
    visible: true,
  };
}
