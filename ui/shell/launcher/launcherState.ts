import type { DatabaseHealthReport } from "../../data/databaseHealthReport";
import { launcherCopyKeyOf, type LauncherCopy } from "./launcherCopy";

export type LauncherState =
  | { status: "checking" }
  | { status: "ready" }
  | { status: "recovery"; recoveryStatus: DatabaseHealthReport; message: string | null }
  // `cause`: the failure's own text (the native error names the disk, folder or file), shown
  // below the message; null when the failure carried none.
  | { status: "error"; message: string; cause: string | null };

export type LauncherStatus = LauncherState["status"];

export const checkingState: LauncherState = { status: "checking" };

// The window is sized for the workspace while checking too, so that a sound database is first
// shown at the size it keeps; recovery and error use the compact size.
export type LauncherSizing = "workspace" | "compact";

export function sizingForStatus(status: LauncherStatus): LauncherSizing {
  return status === "ready" || status === "checking" ? "workspace" : "compact";
}

export function isLauncherReady(status: LauncherStatus): boolean {
  return status === "ready";
}

// The recovery panel's callbacks; outside recovery they change nothing.
export function withRecoveryMessage(state: LauncherState, message: string): LauncherState {
  return state.status === "recovery" ? { ...state, message } : state;
}

export function withRecoveryReport(state: LauncherState, recoveryStatus: DatabaseHealthReport, message: string): LauncherState {
  return state.status === "recovery" ? { ...state, recoveryStatus, message } : state;
}

// A language change made elsewhere changes the launcher's texts only: a message taken from the
// old table is shown from the new one; any other text stays as it is.
export function relabelLauncherState(state: LauncherState, from: Readonly<LauncherCopy>, to: Readonly<LauncherCopy>): LauncherState {
  if (state.status !== "recovery" && state.status !== "error") return state;
  if (state.message === null) return state;
  const key = launcherCopyKeyOf(from, state.message);
  if (key === null || to[key] === state.message) return state;
  return { ...state, message: to[key] };
}
