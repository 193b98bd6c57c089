import { isLauncherReady, sizingForStatus, type LauncherSizing, type LauncherStatus } from "./launcherState";

export interface LauncherWindowOperations {
  sizeForWorkspace(): Promise<void>;
  sizeCompact(): Promise<void>;
  show(): Promise<void>;
  isolate(): Promise<void>;
}

export interface LauncherReactions {
  statusChanged(status: LauncherStatus): void;
  // A launch hides the launcher; a sizing still running must not show it again.
  dropPendingShow(): void;
  // Resolves once the newest status's sizing and showing are done.
  settled(): Promise<void>;
}

// What the launcher does to its window as its status moves. Each new status sizes the window and
// then shows it. A run that a newer status overtook shows the window only when the newer status
// wants the same size (checking and ready share the workspace size), so a fast check does not
// keep the window hidden through a second sizing; a hidden window gets no frames and its page no
// new size, so the footer fit also needs it shown. Sizings run one after the other, so the last
// status's size is the one that stays. Turning not ready isolates the launcher once.
export function createLauncherReactions(operations: LauncherWindowOperations): LauncherReactions {
  let current: LauncherStatus | null = null;
  let wanted: LauncherSizing | null = null;
  let notReady = false;
  let sizing: Promise<void> = Promise.resolve();
  let latest: Promise<void> = Promise.resolve();

  return {
    statusChanged(status) {
      if (status === current) return;
      current = status;
      const kind = sizingForStatus(status);
      wanted = kind;
      const size = kind === "workspace" ? operations.sizeForWorkspace : operations.sizeCompact;
      sizing = sizing.then(() => size().catch(() => undefined));
      latest = sizing.then(() => (wanted === kind ? operations.show() : undefined)).catch(() => undefined);

      const turnedNotReady = !isLauncherReady(status) && !notReady;
      notReady = !isLauncherReady(status);
      if (turnedNotReady) void operations.isolate().catch(() => undefined);
    },
    dropPendingShow() {
      wanted = null;
    },
    settled() {
      return latest;
    },
  };
}
