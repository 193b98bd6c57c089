import { useState } from "react";
import { getCurrentWindow } from "../framework";
import { BusyButton } from "../shell/launcher/BusyButton";
import { restoreLatestDatabaseBackup } from "./database";
import { openDatabaseBackupFolder, openDatabaseFolder } from "./databaseCommands";
import { hasSafeBackup, type DatabaseHealthReport } from "./databaseHealthReport";
import "./DatabaseRecoveryPanel.css";

// The texts the panel shows; the launcher passes its own table in the current language.
export interface RecoveryPanelCopy {
  recoveryTitle: string;
  recoveryMessage: string;
  recoveryBackupAvailable: string;
  recoveryBackupMissing: string;
  recoveryRestoreBackup: string;
  recoveryOpenBackupFolder: string;
  dataFolder: string;
  quit: string;
  recoveryRestoreSuccess: string;
  recoveryRestoreFailed: string;
  localDataUnavailable: string;
}

export interface DatabaseRecoveryPanelProps {
  copy: Readonly<RecoveryPanelCopy>;
  message: string | null;
  recoveryStatus: DatabaseHealthReport;
  onContinue: () => void;
  onMessage: (message: string) => void;
  onStatusChange: (report: DatabaseHealthReport, message: string) => void;
}

export function DatabaseRecoveryPanel({
  copy,
  message,
  recoveryStatus,
  onContinue,
  onMessage,
  onStatusChange,
}: DatabaseRecoveryPanelProps) {
  const [restoring, setRestoring] = useState(false);
  const backupAvailable = hasSafeBackup(recoveryStatus);

  const onRestore = async () => {
    setRestoring(true);
    try {
      const report = await restoreLatestDatabaseBackup();
      if (report.status === "healthy") {
        onStatusChange(report, copy.recoveryRestoreSuccess);
        onContinue();
      } else {
        onStatusChange(report, copy.recoveryRestoreFailed);
      }
    } catch {
      // The command's own text ("No safe backup was found.") is not for the user.
      onMessage(copy.recoveryRestoreFailed);
    } finally {
      setRestoring(false);
    }
  };

  const onOpenFolder = async () => {
    try {
      await (backupAvailable ? openDatabaseBackupFolder() : openDatabaseFolder());
    } catch {
      onMessage(copy.localDataUnavailable);
    }
  };

  const onQuit = () => {
    void getCurrentWindow()?.close().catch(() => undefined);
  };

  return (
    <div className="database-recovery-panel" role="region" aria-labelledby="database-recovery-title">
      <h1 id="database-recovery-title" className="database-recovery-panel__title">
        {copy.recoveryTitle}
      </h1>
      <p className="database-recovery-panel__message">{copy.recoveryMessage}</p>
      <p className="database-recovery-panel__backup">
        {backupAvailable ? copy.recoveryBackupAvailable : copy.recoveryBackupMissing}
      </p>
      <div className="database-recovery-panel__actions">
        {backupAvailable && (
          <BusyButton busy={restoring} onClick={() => void onRestore()}>
            {copy.recoveryRestoreBackup}
          </BusyButton>
        )}
        <button type="button" className="database-recovery-panel__button" onClick={() => void onOpenFolder()}>
          {backupAvailable ? copy.recoveryOpenBackupFolder : copy.dataFolder}
        </button>
        <button type="button" className="database-recovery-panel__button database-recovery-panel__button--quiet" onClick={onQuit}>
          {copy.quit}
        </button>
      </div>
      {message ? (
        <p className="database-recovery-panel__notice" role="status">
          {message}
        </p>
      ) : null}
    </div>
  );
}
