import { translate } from "../i18n";
import { getDatabase } from "./database";

// A workflow as the project pages offer it in their selects.
export interface WorkflowTemplateOption {
  id: string;
  name: string;
  sport: string;
}

export interface ProjectWorkflow extends WorkflowTemplateOption {
  width: number;
  height: number;
}

interface TemplateRow {
  id: string;
  name: string;
  sport: string;
  width: number;
  height: number;
}

// Most recently changed first; equal times by name.
export async function listWorkflowTemplateOptions(): Promise<WorkflowTemplateOption[]> {
  const database = await getDatabase();
  const rows = await database.select<TemplateRow[]>(
    "SELECT id, name, sport, width, height FROM dashboard_templates ORDER BY updated_at DESC, name ASC",
    [],
  );
  return rows.map(({ id, name, sport }) => ({ id, name, sport }));
}

export async function loadProjectWorkflow(templateId: string | null | undefined): Promise<ProjectWorkflow> {
  if (!templateId) throw new Error(translate("errors.selectProjectWorkflow"));
  const database = await getDatabase();
  const rows = await database.select<TemplateRow[]>(
    "SELECT id, name, sport, width, height FROM dashboard_templates WHERE id = $1 LIMIT 1",
    [templateId],
  );
  const row = rows[0];
  if (!row) throw new Error(translate("errors.projectWorkflowNotFound"));
  return { id: row.id, name: row.name, sport: row.sport, width: row.width, height: row.height };
}
