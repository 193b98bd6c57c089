import { getAllWindows, getCurrentWindow, isDesktopShell, primaryMonitor } from "../../framework";
import { mainWindowLabel } from "../windows";
import { waitForLauncherLayout, measureLauncherLayout } from "./launcherLayout";
import {
  compactLauncherSize,
  computeWorkspaceSizing,
  fitWorkspaceHeight,
  workspaceMinimumHeight,
  workspaceMinimumWidth,
} from "./launcherSizing";

// Sized from the primary monitor, whichever monitor shows the launcher; then the height is fitted
// to the footer once the page has laid itself out at that size.
export async function sizeLauncherForWorkspace(): Promise<void> {
  const launcher = getCurrentWindow();
  if (!launcher) return;
  try {
    const monitor = await primaryMonitor();
    if (!monitor) return;
    const sizing = computeWorkspaceSizing(monitor);
    await launcher.setSizeConstraints({
      minWidth: workspaceMinimumWidth,
      minHeight: workspaceMinimumHeight,
      maxWidth: sizing.maxWidth,
      maxHeight: sizing.maxHeight,
    });
    await launcher.setSize(sizing.startWidth, sizing.startHeight);
    await waitForLauncherLayout();
    const measurement = measureLauncherLayout();
    const height = fitWorkspaceHeight(sizing, measurement);
    if (measurement) {
      console.debug("[ZANTROVE launcher sizing]", {
        ...measurement,
        nextWindowHeight: height,
        footerSafeArea: height - measurement.footerBottom,
      });
    }
    await launcher.setSizeConstraints({
      minWidth: workspaceMinimumWidth,
      minHeight: height,
      maxWidth: sizing.maxWidth,
      maxHeight: sizing.maxHeight,
    });
    await launcher.setSize(sizing.startWidth, height);
    await launcher.center();
  } catch {
    // The window keeps whatever was applied and is shown all the same.
  }
}

export async function sizeLauncherCompact(): Promise<void> {
  const launcher = getCurrentWindow();
  if (!launcher) return;
  try {
    const { width, height } = compactLauncherSize;
    await launcher.setSizeConstraints({ minWidth: width, minHeight: height, maxWidth: width, maxHeight: height });
    await launcher.setSize(width, height);
    await launcher.center();
  } catch {
    // As above.
  }
}

export async function showLauncherWindow(): Promise<void> {
  const launcher = getCurrentWindow();
  if (!launcher) return;
  await launcher.show();
  await launcher.setFocus();
}

// While the database is not known to be usable, nothing else of the program stays in view.
export async function isolateLauncher(): Promise<void> {
  const launcher = getCurrentWindow();
  if (!launcher || !isDesktopShell()) return;
  let windows;
  try {
    windows = await getAllWindows();
  } catch {
    return;
  }
  await Promise.allSettled(
    windows
      .filter((window) => window.label !== launcher.label)
      .map((window) => (window.label === mainWindowLabel ? window.hide() : window.close())),
  );
}
