import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeIpc, type RecordedCall } from "../framework/testing";
import { launcherCopy } from "../shell/launcher/launcherCopy";
import type { DatabaseHealthReport } from "./databaseHealthReport";
import { DatabaseRecoveryPanel } from "./DatabaseRecoveryPanel";

const copy = launcherCopy.en;

const withBackup: DatabaseHealthReport = {
  status: "recoveryRequired",
  databasePath: "/data/korvi.db",
  dataFolderPath: "/data",
  backupFolderPath: "/data/backups",
  latestBackupPath: "/data/backups/daily/korvi-backup-20260101-101010-100.db",
  movedCorruptPath: "/data/korvi.db.corrupt-20260101-101010-200",
  message: "ZANTROVE detected a problem with local data storage.",
};
const withoutBackup: DatabaseHealthReport = { ...withBackup, latestBackupPath: null };

function renderPanel(report: DatabaseHealthReport, answer: (call: RecordedCall) => unknown, message: string | null = null) {
  const fake = installFakeIpc(answer, "launcher");
  const callbacks = { onContinue: vi.fn(), onMessage: vi.fn(), onStatusChange: vi.fn() };
  const view = render(<DatabaseRecoveryPanel copy={copy} message={message} recoveryStatus={report} {...callbacks} />);
  return { fake, view, ...callbacks };
}

describe("DatabaseRecoveryPanel", () => {
  let uninstall = () => {};
  afterEach(() => {
    cleanup();
    uninstall();
  });

  it("without a safe backup offers the data folder and quit only, and reports a folder that cannot open", async () => {
    const panel = renderPanel(withoutBackup, () => {
      throw "Could not open folder: No such file or directory";
    });
    uninstall = panel.fake.uninstall;
    expect(screen.queryByRole("button", { name: copy.recoveryRestoreBackup })).toBeNull();
    expect(screen.getByText(copy.recoveryBackupMissing)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Open Data Folder" }));
    await waitFor(() => expect(panel.onMessage).toHaveBeenCalledWith(copy.localDataUnavailable));
    expect(panel.fake.calls.map((call) => call.cmd)).toEqual(["open_database_folder"]);
  });

  it("with a backup opens the backup folder and restores it, busy meanwhile, then continues", async () => {
    const restored = { ...withBackup, status: "healthy" as const, movedCorruptPath: null, message: "Your latest safe backup was restored." };
    let answerRestore: (value: unknown) => void = () => {};
    const panel = renderPanel(withBackup, (call) =>
      call.cmd === "restore_latest_database_backup" ? new Promise((resolve) => (answerRestore = resolve)) : null,
    );
    uninstall = panel.fake.uninstall;
    expect(screen.getByText(copy.recoveryBackupAvailable)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Open Backup Folder" }));
    const restore = screen.getByRole("button", { name: "Restore Backup" }) as HTMLButtonElement;
    fireEvent.click(restore);
    await waitFor(() => expect(restore.disabled).toBe(true));
    answerRestore(restored);
    await waitFor(() => expect(panel.onContinue).toHaveBeenCalledTimes(1));
    expect(panel.onStatusChange).toHaveBeenCalledWith(restored, "Your latest safe backup was restored.");
    expect(panel.onStatusChange.mock.invocationCallOrder[0]).toBeLessThan(panel.onContinue.mock.invocationCallOrder[0]);
    expect(restore.disabled).toBe(false);
    expect(panel.fake.calls.map((call) => call.cmd)).toEqual(["open_database_backup_folder", "restore_latest_database_backup"]);
  });

  it("reports a restore that failed its check with the new report, and a rejected restore as a message", async () => {
    const failedCopy = { ...withoutBackup, status: "restoreFailed" as const, message: "The selected backup could not be restored." };
    let restores = 0;
    const panel = renderPanel(withBackup, () => {
      restores += 1;
      if (restores === 1) return failedCopy;
      throw "No safe backup was found.";
    });
    uninstall = panel.fake.uninstall;
    fireEvent.click(screen.getByRole("button", { name: "Restore Backup" }));
    await waitFor(() => expect(panel.onStatusChange).toHaveBeenCalledWith(failedCopy, "The backup could not be restored."));
    fireEvent.click(screen.getByRole("button", { name: "Restore Backup" }));
    await waitFor(() => expect(panel.onMessage).toHaveBeenCalledWith("The backup could not be restored."));
    expect(panel.onContinue).not.toHaveBeenCalled();

    // The launcher hands the new report back: no backup is left to restore.
    panel.view.rerender(
      <DatabaseRecoveryPanel copy={copy} message="The backup could not be restored." recoveryStatus={failedCopy}
        onContinue={panel.onContinue} onMessage={panel.onMessage} onStatusChange={panel.onStatusChange} />,
    );
    expect(screen.queryByRole("button", { name: "Restore Backup" })).toBeNull();
    expect(screen.getByText("No safe backup was found.")).toBeTruthy();
    expect(screen.getByRole("status").textContent).toBe("The backup could not be restored.");
  });

  it("quits by closing its own window", async () => {
    const panel = renderPanel(withoutBackup, () => null);
    uninstall = panel.fake.uninstall;
    fireEvent.click(screen.getByRole("button", { name: "Quit" }));
    await waitFor(() => expect(panel.fake.calls).toEqual([{ cmd: "plugin:window|close", args: { label: "launcher" } }]));
  });
});
