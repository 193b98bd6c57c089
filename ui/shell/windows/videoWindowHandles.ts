import { getAllWindows, isDesktopShell, type WindowDestroyedEvent, type WindowHandle } from "../../framework";
import { isVideoWindowLabel } from "./labels";

// The open video windows and their closing, apart from their opening: ending the workstation
// closes them, and opening one reacts to the user's close by ending the workstation.

// Video windows that this page closed itself.
const programClosedVideoLabels = new Set<string>();

// Only the user's close ends the workstation. A close that a page asked for, this page or
// another one, ends nothing.
export function videoWindowClosedByUser(event: WindowDestroyedEvent): boolean {
  if (programClosedVideoLabels.delete(event.label)) return false;
  return !event.requestedByPage;
}

export async function listVideoWindows(): Promise<WindowHandle[]> {
  return (await getAllWindows()).filter((window) => isVideoWindowLabel(window.label));
}

export async function closeAllVideoWindows(): Promise<void> {
  if (!isDesktopShell()) return;
  const windows = await listVideoWindows();
  for (const window of windows) programClosedVideoLabels.add(window.label);
  await Promise.all(windows.map((window) => window.close()));
}
