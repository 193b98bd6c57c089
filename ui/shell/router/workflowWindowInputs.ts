import type { WorkflowWindowMode } from "../windows";

export interface WorkflowWindowInputs {
  workflowId: string;
  initialMode: WorkflowWindowMode;
  projectId: string | null;
  isCreationMode: boolean;
}

export function workflowWindowInputs(workflowId: string, query: URLSearchParams): WorkflowWindowInputs {
  return {
    workflowId,
    initialMode: query.get("mode") === "preview" ? "preview" : "builder",
    projectId: query.get("projectId"),
    isCreationMode: query.get("creationMode") === "1",
  };
}
