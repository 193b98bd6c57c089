export type DatabaseHealthStatus = "healthy" | "recoveryRequired" | "restoreFailed";

// The answer of the preflight, backup and restore commands.
export interface DatabaseHealthReport {
  status: DatabaseHealthStatus;
  databasePath: string;
  dataFolderPath: string;
  backupFolderPath: string;
  // A backup that passed the integrity check, else null.
  latestBackupPath: string | null;
  // Where this call moved a damaged file, else null.
  movedCorruptPath: string | null;
  message: string;
}

export function hasSafeBackup(report: DatabaseHealthReport): boolean {
  return typeof report.latestBackupPath === "string" && report.latestBackupPath !== "";
}
