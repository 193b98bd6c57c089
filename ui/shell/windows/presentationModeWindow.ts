import { getWindow, isDesktopShell, type WindowHandle } from "../../framework";
import { storageKeys } from "../../i18n";
import { openInBrowser } from "./browserFallback";
import { presentationModeWindowLabel } from "./labels";
import { openOrShowWindow, showAndFocus } from "./openWindow";
import {
  presentationModeOpenFlag,
  publishPresentationModeWindowStatus,
  setPresentationModeOpenFlag,
  writePresentationModeState,
} from "./presentationModeRecords";
import { reapplySavedBounds, trackSingleWindowBounds } from "./singleWindowBounds";
import { presentationModeWindowUrl } from "./urls";
import { readWindowBounds } from "./windowBounds";
import { windowRows, windowTitle } from "./windowTable";

const boundsKey = storageKeys.windowLayout.presentationMode;

// The presentation mode window this page watches, and the remover of its destroyed listener.
let watched: { window: WindowHandle; unlisten: (() => void) | null } | null = null;

export function stopWatchingPresentationModeWindow(): void {
  const current = watched;
  watched = null;
  current?.unlisten?.();
}

export async function watchPresentationModeWindow(window: WindowHandle): Promise<void> {
  stopWatchingPresentationModeWindow();
  const watch: { window: WindowHandle; unlisten: (() => void) | null } = { window, unlisten: null };
  watched = watch;
  const unlisten = await window.onDestroyed(() => {
    if (watched === watch) watched = null;
    watch.unlisten?.();
    watch.unlisten = null;
    setPresentationModeOpenFlag(false);
    publishPresentationModeWindowStatus(false);
  });
  // A watch replaced (or its window destroyed) meanwhile keeps no listener.
  if (watched === watch) watch.unlisten = unlisten;
  else unlisten();
}

export interface OpenPresentationModeWindowOptions {
  clipId?: string | null;
  listId?: string | null;
}

export async function openPresentationModeWindow({ clipId = null, listId = null }: OpenPresentationModeWindowOptions = {}): Promise<void> {
  writePresentationModeState({ clipId, listId });
  if (!isDesktopShell()) {
    openInBrowser(presentationModeWindowUrl);
    publishPresentationModeWindowStatus(true);
    return;
  }
  const row = windowRows.presentationMode;
  await openOrShowWindow({
    label: presentationModeWindowLabel,
    url: presentationModeWindowUrl,
    title: () => windowTitle(row),
    defaultSize: row.defaultSize,
    minimumSize: row.minimumSize,
    reshow: async (window) => {
      await watchPresentationModeWindow(window);
      await reapplySavedBounds(window, boundsKey, row.minimumSize);
      await showAndFocus(window);
      publishPresentationModeWindowStatus(true);
    },
    initialBounds: () => readWindowBounds(boundsKey, row.minimumSize),
    afterCreation: async (window) => {
      await watchPresentationModeWindow(window);
      await trackSingleWindowBounds(window, boundsKey);
      publishPresentationModeWindowStatus(true);
    },
  });
}

// Publishes closed before anything is closed; stops watching even when the close fails.
export async function closePresentationModeWindow(): Promise<void> {
  setPresentationModeOpenFlag(false);
  publishPresentationModeWindowStatus(false);
  if (!isDesktopShell()) return;
  const window = watched?.window ?? (await getWindow(presentationModeWindowLabel));
  if (!window) {
    stopWatchingPresentationModeWindow();
    return;
  }
  try {
    await window.close();
  } finally {
    stopWatchingPresentationModeWindow();
  }
}

export async function isPresentationModeWindowOpen(): Promise<boolean> {
  if (!isDesktopShell()) return presentationModeOpenFlag();
  const window = await getWindow(presentationModeWindowLabel);
  if (window) {
    await watchPresentationModeWindow(window);
    setPresentationModeOpenFlag(true);
    return true;
  }
  stopWatchingPresentationModeWindow();
  setPresentationModeOpenFlag(false);
  return false;
}
