import type { WindowHandle } from "../../framework";
import { playlistWindowLabel } from "./labels";
import { closeWindowByLabel, openOrShowWindow, showAndFocus } from "./openWindow";
import { resolvePresentationBounds, trackPresentationWindow } from "./presentationLayout";
import { playlistWindowUrl } from "./urls";
import { windowRows, windowTitle } from "./windowTable";

export interface OpenPlaylistWindowOptions {
  placement?: "presentation";
}

// Playlist windows whose presentation placement this page tracks.
const trackedPlaylistLabels = new Set<string>();

export async function trackPlaylistPresentationPlacement(window: WindowHandle): Promise<void> {
  if (trackedPlaylistLabels.has(window.label)) return;
  trackedPlaylistLabels.add(window.label);
  let unlisten: (() => void) | undefined;
  let destroyed = false;
  unlisten = await window.onDestroyed(() => {
    destroyed = true;
    trackedPlaylistLabels.delete(window.label);
    unlisten?.();
  });
  if (destroyed) unlisten();
  await trackPresentationWindow(window, "presentation");
}

export async function openPlaylistWindow({ placement }: OpenPlaylistWindowOptions = {}): Promise<void> {
  const row = windowRows.playlist;
  const presentation = placement === "presentation";
  await openOrShowWindow({
    label: playlistWindowLabel,
    url: playlistWindowUrl,
    title: () => windowTitle(row),
    defaultSize: row.defaultSize,
    minimumSize: row.minimumSize,
    reshow: async (window) => {
      if (presentation) await trackPlaylistPresentationPlacement(window);
      await showAndFocus(window);
    },
    initialBounds: async () => (presentation ? resolvePresentationBounds("presentation") : null),
    afterCreation: async (window) => {
      if (presentation) await trackPlaylistPresentationPlacement(window);
    },
  });
}

export function closePlaylistWindow(): Promise<void> {
  return closeWindowByLabel(playlistWindowLabel);
}
