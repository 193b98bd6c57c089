import { isLauncherReady, sizingForStatus, type LauncherStatus } from "./launcherState";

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
}

// What the launcher does to its window as its status moves. Each new status sizes the window and
// then shows it, unless a newer status came meanwhile; sizings run one after the other, so the
// last status's size is the one that stays. Turning not ready isolates the launcher once.
export function createLauncherReactions(operations: LauncherWindowOperations): LauncherReactions {
  let current: LauncherStatus | null = null;
  let notReady = false;
  let run = 0;
  let sizing: Promise<void> = Promise.resolve();

  return {
    statusChanged(status) {
      if (status === current) return;
      current = status;
      const thisRun = ++run;
      const size = sizingForStatus(status) === "workspace" ? operations.sizeForWorkspace : operations.sizeCompact;
      sizing = sizing.then(() => size().catch(() => undefined));
      void sizing.then(() => (thisRun === run ? operations.show() : undefined)).catch(() => undefined);

      const turnedNotReady = !isLauncherReady(status) && !notReady;
      notReady = !isLauncherReady(status);
      if (turnedNotReady) void operations.isolate().catch(() => undefined);
    },
    dropPendingShow() {
      run += 1;
    },
  };
}
