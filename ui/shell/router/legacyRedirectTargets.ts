export function legacyProjectTarget(projectId: string): string {
  return `/korvi/projects/${encodeURIComponent(projectId)}`;
}

// The old builder URLs carried the workflow to open in their query, so it travels along.
export function legacyDashboardBuilderTarget(search: string): string {
  return `/korvi/dashboard-builder${search}`;
}
