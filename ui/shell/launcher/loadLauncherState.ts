import { runDatabasePreflight as pagePreflight } from "../../data/database";
import type { DatabaseHealthReport } from "../../data/databaseHealthReport";
import { isDatabaseRecoveryRequiredError } from "../../data/DatabaseRecoveryRequiredError";
import { errorText } from "../../live-tagging/userFacingErrorMessage";
import type { LauncherCopy } from "./launcherCopy";
import { checkingState, type LauncherState } from "./launcherState";

// Sets `checking` at once, then the outcome of the page's one preflight. The text of `error` is
// taken when the load fails, in the language of that moment; the failure's own text goes with it,
// as the user's only clue to what is wrong (a full disk, a folder that cannot be written). The
// answer cancels the load.
export function loadLauncherState(
  setState: (state: LauncherState) => void,
  copy: () => Readonly<LauncherCopy>,
  runDatabasePreflight: () => Promise<DatabaseHealthReport> = pagePreflight,
): () => void {
  let active = true;
  setState(checkingState);
  void (async () => {
    try {
      const report = await runDatabasePreflight();
      if (!active) return;
      setState(report.status === "healthy" ? { status: "ready" } : { status: "recovery", recoveryStatus: report, message: null });
    } catch (error) {
      if (!active) return;
      setState(
        isDatabaseRecoveryRequiredError(error)
          ? { status: "recovery", recoveryStatus: error.recoveryStatus, message: null }
          : { status: "error", message: copy().localDataUnavailable, cause: errorText(error) },
      );
    }
  })();
  return () => {
    active = false;
  };
}
