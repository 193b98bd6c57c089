export type UpdateStatus = "not_checked" | "checking" | "no_update" | "available" | "error";

export const updateStatusStorageKey = "korvi.support.updateStatus";
export const updateStatusChangeEvent = "korvi-support-status-change";

const updateStatuses: readonly string[] = ["not_checked", "checking", "no_update", "available", "error"];

export function isUpdateStatus(value: unknown): value is UpdateStatus {
  return typeof value === "string" && updateStatuses.includes(value);
}

export function readUpdateStatus(): UpdateStatus {
  try {
    const stored = window.localStorage.getItem(updateStatusStorageKey);
    return isUpdateStatus(stored) ? stored : "not_checked";
  } catch {
    return "not_checked";
  }
}

export function writeUpdateStatus(status: UpdateStatus): void {
  try {
    window.localStorage.setItem(updateStatusStorageKey, status);
  } catch {
    // The event still fires: listeners then read the old stored value again.
  }
  window.dispatchEvent(new CustomEvent(updateStatusChangeEvent));
}

// A stored "checking" outlives a program that ended during a check; no timer of this page will
// ever end it, so the page starts from "not_checked" and the check button stays usable.
export function initialPageStatus(stored: UpdateStatus): UpdateStatus {
  return stored === "checking" ? "not_checked" : stored;
}

export function updateStatusLabel(status: UpdateStatus, t: (key: string) => string): string {
  switch (status) {
    case "not_checked":
      return t("support.update.notChecked");
    case "checking":
      return t("support.checking");
    case "no_update":
      return t("support.update.noUpdate");
    case "available":
      return t("support.update.available");
    case "error":
      return t("support.update.error");
  }
}
