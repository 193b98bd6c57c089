import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeIpc, type RecordedCall } from "../framework/testing";
import { createDatabaseAccess, databaseInitializationFailedMessage } from "./databaseAccess";
import { createDatabaseBackup } from "./databaseCommands";
import type { DatabaseHealthReport, DatabaseHealthStatus } from "./databaseHealthReport";
import { DatabaseRecoveryRequiredError } from "./DatabaseRecoveryRequiredError";

function report(status: DatabaseHealthStatus, message = "Local data storage is ready."): DatabaseHealthReport {
  return {
    status,
    databasePath: "/data/korvi.db",
    dataFolderPath: "/data",
    backupFolderPath: "/data/backups",
    latestBackupPath: "/data/backups/daily/korvi-backup-20260101-101010-100.db",
    movedCorruptPath: null,
    message,
  };
}

type Responder = (call: RecordedCall) => unknown;

// Answers the database commands and the SQL service; `override` replaces single answers.
function desktop(preflight: DatabaseHealthReport, override: Partial<Record<string, Responder>> = {}) {
  const fake = installFakeIpc((call) => {
    const own = override[call.cmd];
    if (own) return own(call);
    switch (call.cmd) {
      case "database_preflight_check":
        return preflight;
      case "run_korvi_database_migrations":
        return null;
      case "restore_latest_database_backup":
        return report("healthy", "Your latest safe backup was restored.");
      case "plugin:sql|load":
        return call.args.db;
      case "plugin:sql|execute":
        return { rowsAffected: 0, lastInsertId: 0 };
      default:
        throw `unexpected command ${call.cmd}`;
    }
  });
  const count = (cmd: string) => fake.calls.filter((call) => call.cmd === cmd).length;
  const statements = () => fake.calls.filter((call) => call.cmd === "plugin:sql|execute").map((call) => call.args.query);
  return { ...fake, count, statements };
}

describe("page database bootstrap", () => {
  let fake: ReturnType<typeof desktop>;
  afterEach(() => {
    fake.uninstall();
    vi.restoreAllMocks();
  });

  it("runs one preflight, one migration and one load for concurrent callers, then sets both pragmas", async () => {
    fake = desktop(report("healthy"));
    const access = createDatabaseAccess();
    const [first, second] = await Promise.all([access.getDatabase(), access.getDatabase()]);
    expect(first).toBe(second);
    expect(first.path).toBe("sqlite:korvi.db");
    // Both callers reached the pragmas before either recorded the connection: each set them once.
    const concurrent = fake.statements();
    expect(concurrent).toEqual([
      "PRAGMA foreign_keys = ON", "PRAGMA foreign_keys = ON", "PRAGMA busy_timeout = 5000", "PRAGMA busy_timeout = 5000",
    ]);
    await access.getDatabase();
    expect(fake.statements()).toEqual(concurrent);
    expect([fake.count("database_preflight_check"), fake.count("run_korvi_database_migrations"), fake.count("plugin:sql|load")])
      .toEqual([1, 1, 1]);
  });

  it("throws the recovery error with the report, never migrating, on every call", async () => {
    const damaged = { ...report("recoveryRequired", "ZANTROVE detected a problem with local data storage."), latestBackupPath: null };
    fake = desktop(damaged);
    const access = createDatabaseAccess();
    for (let i = 0; i < 2; i++) {
      const failure = await access.getDatabase().catch((error: unknown) => error);
      expect(failure).toBeInstanceOf(DatabaseRecoveryRequiredError);
      expect(failure).toMatchObject({
        name: "DatabaseRecoveryRequiredError",
        message: "ZANTROVE detected a problem with local data storage.",
        recoveryStatus: damaged,
      });
    }
    expect(fake.count("database_preflight_check")).toBe(1);
    expect(fake.count("run_korvi_database_migrations")).toBe(0);
    expect(fake.count("plugin:sql|load")).toBe(0);
  });

  it.each([
    ["database_preflight_check", "Could not prepare backup folder: Permission denied"],
    ["run_korvi_database_migrations", "Could not apply migration 2: disk I/O error"],
  ])("keeps the failure of %s and answers it again, unchanged", async (command, text) => {
    fake = desktop(report("healthy"), {
      [command]: () => {
        throw text;
      },
    });
    const access = createDatabaseAccess();
    await expect(access.getDatabase()).rejects.toBe(text);
    await expect(access.getDatabase()).rejects.toBe(text);
    expect(fake.count(command)).toBe(1);
  });

  it("forgets a failed load or pragma, logs the cause and loads again at the next call", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    let executes = 0;
    fake = desktop(report("healthy"), {
      "plugin:sql|execute": () => {
        executes += 1;
        if (executes === 1) throw "database is locked";
        return { rowsAffected: 0, lastInsertId: 0 };
      },
    });
    const access = createDatabaseAccess();
    await expect(access.getDatabase()).rejects.toThrow(databaseInitializationFailedMessage);
    expect(logged).toHaveBeenCalledWith("database is locked");
    await expect(access.getDatabase()).resolves.toMatchObject({ path: "sqlite:korvi.db" });
    expect(fake.count("plugin:sql|load")).toBe(2);
    expect(fake.statements()).toEqual(["PRAGMA foreign_keys = ON", "PRAGMA foreign_keys = ON", "PRAGMA busy_timeout = 5000"]);
    expect(fake.count("run_korvi_database_migrations")).toBe(1);
  });

  it("after a healthy restore migrates and loads again without a new preflight", async () => {
    fake = desktop(report("recoveryRequired", "ZANTROVE detected a problem with local data storage."));
    const access = createDatabaseAccess();
    await expect(access.getDatabase()).rejects.toBeInstanceOf(DatabaseRecoveryRequiredError);
    const restored = await access.restoreLatestDatabaseBackup();
    expect(restored.status).toBe("healthy");
    await expect(access.runDatabasePreflight()).resolves.toBe(restored);
    await access.getDatabase();
    expect([fake.count("database_preflight_check"), fake.count("run_korvi_database_migrations"), fake.count("plugin:sql|load")])
      .toEqual([1, 1, 1]);
  });

  it("a restore that fails its check becomes the answer; a rejected restore resets nothing", async () => {
    const failedCopy = { ...report("restoreFailed", "The selected backup could not be restored."), latestBackupPath: null };
    let restores = 0;
    fake = desktop(report("healthy"), {
      restore_latest_database_backup: () => {
        restores += 1;
        if (restores === 1) throw "No safe backup was found.";
        return failedCopy;
      },
    });
    const access = createDatabaseAccess();
    const connection = await access.getDatabase();
    await expect(access.restoreLatestDatabaseBackup()).rejects.toBe("No safe backup was found.");
    await expect(access.getDatabase()).resolves.toBe(connection);
    await access.restoreLatestDatabaseBackup();
    await expect(access.getDatabase()).rejects.toMatchObject({ recoveryStatus: failedCopy });
    expect(fake.count("database_preflight_check")).toBe(1);
  });

  it("sends a manual backup's reason when none is given", async () => {
    fake = desktop(report("healthy"), { create_database_backup: () => report("healthy") });
    await createDatabaseBackup();
    await createDatabaseBackup("before_import");
    expect(fake.calls.map((call) => call.args)).toEqual([{ reason: "manual" }, { reason: "before_import" }]);
  });
});
