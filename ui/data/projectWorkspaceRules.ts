import type { Project } from "./projects";
import type { ProjectVideo } from "./projectVideo";
import type { WorkflowTemplateOption } from "./projectWorkflowOptions";

export function projectVideoOf(project: Project, noVideoText: string): ProjectVideo | null {
  return project.videoPath ? { path: project.videoPath, filename: project.videoFilename || noVideoText } : null;
}

export function assignedTemplateOf(
  project: Project | null,
  templates: readonly WorkflowTemplateOption[],
): WorkflowTemplateOption | null {
  if (!project?.dashboardTemplateId) return null;
  return templates.find((template) => template.id === project.dashboardTemplateId) ?? null;
}

// The first check that stops an opening, as the text key of its message.
export function workstationBlockerKey(
  project: Project,
  video: ProjectVideo | null,
  templates: readonly WorkflowTemplateOption[],
): string | null {
  if (!video?.path && !project.videoPath) return "errors.selectProjectVideo";
  if (!project.dashboardTemplateId) return "errors.selectProjectWorkflow";
  if (!assignedTemplateOf(project, templates)) return "errors.projectWorkflowNotFound";
  return null;
}

// The warnings under the workflow select, in their order.
export function workflowWarningKeys(
  project: Project,
  loadingTemplates: boolean,
  templates: readonly WorkflowTemplateOption[],
): string[] {
  const keys: string[] = [];
  if (!loadingTemplates && templates.length === 0) keys.push("newProject.createWorkflowFirst");
  if (!project.dashboardTemplateId) keys.push("projectWorkspace.workflowRequired");
  else if (!loadingTemplates && !assignedTemplateOf(project, templates)) keys.push("projectWorkspace.workflowMissing");
  return keys;
}
