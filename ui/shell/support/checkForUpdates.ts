import { writeUpdateStatus, type UpdateStatus } from "./updateStatus";

export const updateCheckDurationMs = 600;

export type UpdateCheckOutcome = Extract<UpdateStatus, "no_update" | "error">;

// The check contacts nothing: the web view's online flag decides the outcome at once, which is
// stored after a short pause. The pause is not cancelled when the page goes away.
export function checkForUpdates(
  online: boolean,
  onStatus: (status: UpdateStatus) => void,
  onSettled: (outcome: UpdateCheckOutcome) => void,
): void {
  const outcome: UpdateCheckOutcome = online ? "no_update" : "error";
  onStatus("checking");
  writeUpdateStatus("checking");
  window.setTimeout(() => {
    writeUpdateStatus(outcome);
    onStatus(outcome);
    onSettled(outcome);
  }, updateCheckDurationMs);
}
