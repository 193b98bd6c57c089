import { createWindow, getWindow, isDesktopShell, type WindowHandle } from "../../framework";
import { openInBrowser } from "./browserFallback";
import type { Size } from "./geometry";
import { creationOptions } from "./windowTable";
import { correctFrameOfNewWindow, type PlacedRect } from "./windowRects";

export interface OpenRequest {
  label: string;
  url: string;
  title: () => string;
  defaultSize: Size;
  minimumSize: Size;
  // What happens to a window of this label that exists already.
  reshow: (window: WindowHandle) => Promise<void>;
  initialBounds: () => Promise<PlacedRect | null>;
  // Trackers and listeners attached here live in this page.
  afterCreation?: (window: WindowHandle) => Promise<void>;
}

export async function showAndFocus(window: WindowHandle): Promise<void> {
  await window.show();
  await window.unminimize();
  await window.setFocus();
}

// Creates the window and resolves once the framework reports it created; rejects with the
// framework's error text.
export async function createPlacedWindow(
  label: string,
  url: string,
  title: string,
  defaultSize: Size,
  minimumSize: Size,
  bounds: PlacedRect | null,
): Promise<WindowHandle> {
  const window = await createWindow(label, creationOptions(url, title, defaultSize, minimumSize, bounds));
  if (bounds) await correctFrameOfNewWindow(window, bounds);
  return window;
}

// Shows the window of this label again when it exists; otherwise creates it at its initial
// bounds and runs the after-creation steps.
export async function openOrShowWindow(request: OpenRequest): Promise<void> {
  if (!isDesktopShell()) {
    openInBrowser(request.url);
    return;
  }
  const existing = await getWindow(request.label);
  if (existing) {
    await request.reshow(existing);
    return;
  }
  const bounds = await request.initialBounds();
  const window = await createPlacedWindow(
    request.label,
    request.url,
    request.title(),
    request.defaultSize,
    request.minimumSize,
    bounds,
  );
  await request.afterCreation?.(window);
}

// Closes the window of this label when it exists; nothing outside the program.
export async function closeWindowByLabel(label: string): Promise<void> {
  if (!isDesktopShell()) return;
  const window = await getWindow(label);
  if (window) await window.close();
}

export async function hideWindowByLabel(label: string): Promise<void> {
  if (!isDesktopShell()) return;
  const window = await getWindow(label);
  if (window) await window.hide();
}
