import { Database } from "../framework";
import {
  databasePreflightCheck,
  restoreLatestDatabaseBackupCommand,
  runKorviDatabaseMigrations,
} from "./databaseCommands";
import type { DatabaseHealthReport } from "./databaseHealthReport";
import { DatabaseRecoveryRequiredError } from "./DatabaseRecoveryRequiredError";

export const databaseConnectionString = "sqlite:korvi.db";
export const databaseInitializationFailedMessage = "Failed to initialize the local project database.";

export interface DatabaseAccess {
  getDatabase(): Promise<Database>;
  runDatabasePreflight(): Promise<DatabaseHealthReport>;
  restoreLatestDatabaseBackup(): Promise<DatabaseHealthReport>;
  applyConnectionPragmas(connection: Database): Promise<void>;
}

// The bootstrap of one page: preflight, migration and load each start once and are shared by
// every caller. Settled preflight and migration outcomes stay, failures included, until a restore;
// a failed load is forgotten so that the next call loads again.
export function createDatabaseAccess(): DatabaseAccess {
  let preflight: Promise<DatabaseHealthReport> | null = null;
  let migration: Promise<void> | null = null;
  let connection: Promise<Database> | null = null;
  let prepared: Database | null = null;

  const runDatabasePreflight = (): Promise<DatabaseHealthReport> => {
    preflight ??= databasePreflightCheck();
    return preflight;
  };

  const applyConnectionPragmas = async (candidate: Database): Promise<void> => {
    if (prepared === candidate) return;
    await candidate.execute("PRAGMA foreign_keys = ON", []);
    await candidate.execute("PRAGMA busy_timeout = 5000", []);
    prepared = candidate;
  };

  const getDatabase = async (): Promise<Database> => {
    const report = await runDatabasePreflight();
    if (report.status !== "healthy") throw new DatabaseRecoveryRequiredError(report);
    migration ??= runKorviDatabaseMigrations();
    await migration;
    const loading = (connection ??= Database.load(databaseConnectionString));
    try {
      const loaded = await loading;
      await applyConnectionPragmas(loaded);
      return loaded;
    } catch (cause) {
      // A later caller may already have started a new load; that one stays.
      if (connection === loading) connection = null;
      prepared = null;
      console.error(cause);
      throw new Error(databaseInitializationFailedMessage);
    }
  };

  const restoreLatestDatabaseBackup = async (): Promise<DatabaseHealthReport> => {
    const report = await restoreLatestDatabaseBackupCommand();
    connection = null;
    prepared = null;
    migration = null;
    preflight = Promise.resolve(report);
    return report;
  };

  return { getDatabase, runDatabasePreflight, restoreLatestDatabaseBackup, applyConnectionPragmas };
}
