export const recentWorkflowCount = 5;

// The list comes ordered from the database; home shows its head.
export function recentWorkflows<T>(workflows: readonly T[]): T[] {
  return workflows.slice(0, recentWorkflowCount);
}

// `edit` differs on every click, so the workflows page takes a second click on one workflow again.
export function workflowEditPath(workflowId: string, nowMs: number): string {
  return `/korvi/workflows?workflowId=${encodeURIComponent(workflowId)}&edit=${nowMs}`;
}
