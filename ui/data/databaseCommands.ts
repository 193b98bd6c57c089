import { invoke } from "../framework";
import type { DatabaseHealthReport } from "./databaseHealthReport";

// The database commands of the native side, one call each; a rejection carries the command's
// own error text unchanged.

export function databasePreflightCheck(): Promise<DatabaseHealthReport> {
  return invoke<DatabaseHealthReport>("database_preflight_check");
}

export function runKorviDatabaseMigrations(): Promise<void> {
  return invoke<void>("run_korvi_database_migrations");
}

export function restoreLatestDatabaseBackupCommand(): Promise<DatabaseHealthReport> {
  return invoke<DatabaseHealthReport>("restore_latest_database_backup");
}

export function createDatabaseBackup(reason = "manual"): Promise<DatabaseHealthReport> {
  return invoke<DatabaseHealthReport>("create_database_backup", { reason });
}

export async function openDatabaseFolder(): Promise<void> {
  await invoke<null>("open_database_folder");
}

export async function openDatabaseBackupFolder(): Promise<void> {
  await invoke<null>("open_database_backup_folder");
}
