import type { Database } from "../framework";
import { createDatabaseAccess } from "./databaseAccess";
import type { DatabaseHealthReport } from "./databaseHealthReport";

// Every window is its own page, so each window has one bootstrap of its own.
const pageDatabaseAccess = createDatabaseAccess();

// The page's SQL connection, once the database passed the preflight and was migrated.
export function getDatabase(): Promise<Database> {
  return pageDatabaseAccess.getDatabase();
}

// The page's one preflight answer (or the report of the last restore).
export function runDatabasePreflight(): Promise<DatabaseHealthReport> {
  return pageDatabaseAccess.runDatabasePreflight();
}

// Restores the newest safe backup; its report becomes the page's preflight answer, and the next
// database use migrates and loads again.
export function restoreLatestDatabaseBackup(): Promise<DatabaseHealthReport> {
  return pageDatabaseAccess.restoreLatestDatabaseBackup();
}

export function applyConnectionPragmas(connection: Database): Promise<void> {
  return pageDatabaseAccess.applyConnectionPragmas(connection);
}
