import type { DashboardTemplate } from "./dashboardRecords";

export const gridLevelSizes: readonly number[] = [8, 10, 12, 14, 16, 20, 24, 26, 28, 32];
export const maxGridLevel = gridLevelSizes.length;

export function gridLevelOf(gridVisible: boolean, gridSize: number): number {
  if (!gridVisible) return 0;
  const exact = gridLevelSizes.indexOf(gridSize);
  if (exact >= 0) return exact + 1;
  let best = 0;
  for (let index = 1; index < gridLevelSizes.length; index += 1) {
    // Strictly nearer only: on a tie the smaller size, met first, stays.
    if (Math.abs(gridLevelSizes[index] - gridSize) < Math.abs(gridLevelSizes[best] - gridSize)) best = index;
  }
  return best + 1;
}

export function gridSizeOfLevel(level: number): number {
  const clamped = Math.min(maxGridLevel, Math.max(1, Math.round(level)));
  return gridLevelSizes[clamped - 1] ?? 20;
}

export function templateWithGridLevel(template: DashboardTemplate, level: number): DashboardTemplate {
  const clamped = Math.min(maxGridLevel, Math.max(0, Math.round(level)));
  if (clamped === 0) return { ...template, gridVisible: false, gridSize: template.gridSize ?? 20 };
  return { ...template, gridVisible: true, gridSize: gridSizeOfLevel(clamped) };
}

export type StatusChip =
  | { key: "workflowWindow.status.loading" }
  | { key: "workflowWindow.status.needsAttention" }
  | { key: "workflowWindow.status.autosavePending" }
  | { key: "workflowWindow.status.saved"; time: string }
  | { key: "workflowWindow.status.ready" };

export function statusChip({
  isLoading,
  error,
  isDirty,
  lastSavedAt,
}: {
  isLoading: boolean;
  error: string | null;
  isDirty: boolean;
  lastSavedAt: string | null;
}): StatusChip {
  if (isLoading) return { key: "workflowWindow.status.loading" };
  if (error) return { key: "workflowWindow.status.needsAttention" };
  if (isDirty) return { key: "workflowWindow.status.autosavePending" };
  if (lastSavedAt) return { key: "workflowWindow.status.saved", time: lastSavedAt };
  return { key: "workflowWindow.status.ready" };
}

// "Saved {time}" shows the local time of day.
export function localTimeOfDay(iso: string): string {
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return iso;
  return date.toLocaleTimeString();
}

export type WorkflowWindowMode = "builder" | "preview";

export function startingMode(initialMode: WorkflowWindowMode, isCreationMode: boolean): WorkflowWindowMode {
  return isCreationMode ? "builder" : initialMode;
}

export function hasProject(projectId: string | null): projectId is string {
  return typeof projectId === "string" && projectId.trim() !== "";
}

export function canSwitchModes(projectId: string | null, isCreationMode: boolean): boolean {
  return hasProject(projectId) && !isCreationMode;
}
