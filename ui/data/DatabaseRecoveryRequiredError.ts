import type { DatabaseHealthReport } from "./databaseHealthReport";

// The database may not be used until the user recovers it; the report says why.
export class DatabaseRecoveryRequiredError extends Error {
  override readonly name = "DatabaseRecoveryRequiredError";
  readonly recoveryStatus: DatabaseHealthReport;

  constructor(recoveryStatus: DatabaseHealthReport) {
    super(recoveryStatus.message);
    this.recoveryStatus = recoveryStatus;
  }
}

export function isDatabaseRecoveryRequiredError(error: unknown): error is DatabaseRecoveryRequiredError {
  return error instanceof DatabaseRecoveryRequiredError;
}
