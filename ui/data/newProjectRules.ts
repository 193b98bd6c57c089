import type { ProjectVideo } from "./projectVideo";
import type { WorkflowTemplateOption } from "./projectWorkflowOptions";

export interface NewProjectDraft {
  name: string;
  video: ProjectVideo | null;
  templateId: string;
}

export function canSubmitNewProject(draft: NewProjectDraft, creating: boolean): boolean {
  return draft.name.trim() !== "" && draft.video !== null && draft.templateId !== "" && !creating;
}

// The first missing part, as the text key of its message; null when the draft is complete.
export function missingNewProjectPart(draft: NewProjectDraft): string | null {
  if (draft.name.trim() === "") return "errors.enterProjectName";
  if (draft.video === null) return "errors.selectProjectVideo";
  if (draft.templateId === "") return "errors.selectProjectWorkflow";
  return null;
}

// The warning under the workflow select while none is chosen.
export function workflowWarningKey(
  templateId: string,
  loadingTemplates: boolean,
  templates: readonly WorkflowTemplateOption[],
): string | null {
  if (templateId !== "") return null;
  return !loadingTemplates && templates.length === 0 ? "newProject.createWorkflowFirst" : "newProject.workflowRequired";
}
