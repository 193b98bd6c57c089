import { describe, expect, it } from "vitest";
import type { DatabaseHealthReport } from "../../data/databaseHealthReport";
import { DatabaseRecoveryRequiredError } from "../../data/DatabaseRecoveryRequiredError";
import { settle } from "../windows/testing/fakeDesktop";
import { launcherCopy } from "./launcherCopy";
import { relabelLauncherState, type LauncherState } from "./launcherState";
import { loadLauncherState } from "./loadLauncherState";

const damaged: DatabaseHealthReport = {
  status: "recoveryRequired",
  databasePath: "/data/korvi.db",
  dataFolderPath: "/data",
  backupFolderPath: "/data/backups",
  latestBackupPath: null,
  movedCorruptPath: "/data/korvi.db.corrupt-20260101-101010-100",
  message: "ZANTROVE detected a problem with local data storage.",
};

describe("loading the launcher state", () => {
  it.each<[string, () => Promise<DatabaseHealthReport>, LauncherState]>([
    ["a healthy report", async () => ({ ...damaged, status: "healthy", movedCorruptPath: null }), { status: "ready" }],
    ["a report asking for recovery", async () => damaged, { status: "recovery", recoveryStatus: damaged, message: null }],
    ["a restore that failed its check", async () => ({ ...damaged, status: "restoreFailed" }),
      { status: "recovery", recoveryStatus: { ...damaged, status: "restoreFailed" }, message: null }],
    ["the recovery error", () => Promise.reject(new DatabaseRecoveryRequiredError(damaged)),
      { status: "recovery", recoveryStatus: damaged, message: null }],
    // A start with the disk nearly full showed the message alone, and the user could not tell why.
    ["a failing command, with its text as the cause", () => Promise.reject("Could not create local data backup: database or disk is full"),
      { status: "error", message: "Local data storage is not available right now.", cause: "Could not create local data backup: database or disk is full" }],
    ["a page error, with its message as the cause", () => Promise.reject(new Error("  Command database_preflight_check is only available in the desktop program ")),
      { status: "error", message: "Local data storage is not available right now.", cause: "Command database_preflight_check is only available in the desktop program" }],
    ["a failure without a text", () => Promise.reject({ code: 5 }),
      { status: "error", message: "Local data storage is not available right now.", cause: null }],
  ])("goes from checking to the outcome of %s", async (_, preflight, outcome) => {
    const states: LauncherState[] = [];
    loadLauncherState((state) => states.push(state), () => launcherCopy.en, preflight);
    await settle();
    expect(states).toEqual([{ status: "checking" }, outcome]);
  });

  it("takes the error text in the language of the moment the load fails", async () => {
    let copy = launcherCopy.en;
    let fail: (reason: unknown) => void = () => {};
    const states: LauncherState[] = [];
    loadLauncherState((state) => states.push(state), () => copy, () => new Promise((_, reject) => (fail = reject)));
    copy = launcherCopy.ru;
    fail("disk I/O error");
    await settle();
    expect(states.at(-1)).toEqual({ status: "error", message: "Локальное хранилище данных сейчас недоступно.", cause: "disk I/O error" });
  });

  it("changes nothing once cancelled", async () => {
    const states: LauncherState[] = [];
    const cancel = loadLauncherState((state) => states.push(state), () => launcherCopy.en, async () => damaged);
    cancel();
    await settle();
    expect(states).toEqual([{ status: "checking" }]);
  });
});

describe("relabelling the state for another language", () => {
  it.each<[LauncherState, LauncherState]>([
    // The cause is the program's own text, in no language of the table.
    [{ status: "error", message: launcherCopy.en.localDataUnavailable, cause: "disk I/O error" },
      { status: "error", message: launcherCopy.ru.localDataUnavailable, cause: "disk I/O error" }],
    [{ status: "recovery", recoveryStatus: damaged, message: launcherCopy.en.recoveryRestoreFailed },
      { status: "recovery", recoveryStatus: damaged, message: launcherCopy.ru.recoveryRestoreFailed }],
    [{ status: "recovery", recoveryStatus: damaged, message: null }, { status: "recovery", recoveryStatus: damaged, message: null }],
    [{ status: "error", message: "some other text", cause: null }, { status: "error", message: "some other text", cause: null }],
    [{ status: "ready" }, { status: "ready" }],
  ])("%j", (state, relabelled) => {
    expect(relabelLauncherState(state, launcherCopy.en, launcherCopy.ru)).toEqual(relabelled);
  });
});
