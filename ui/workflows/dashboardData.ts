import { getDatabase } from "../data/database";
import { invoke } from "../framework";
import { nowIso } from "../shell/windows/localRecords";
import { sendBuilderCommand } from "./builderSync";
import { defaultDashboardButtons, defaultDashboardTemplate } from "./dashboardElements";
import { assertUniqueHotkeys, clearReservedHotkeys } from "./dashboardHotkeys";
import {
  dashboardTemplateNotFoundMessage,
  defaultCanvasBackgroundColor,
  defaultGridSize,
  type DashboardButton,
  type DashboardSection,
  type DashboardTemplate,
  type DashboardTemplateBundle,
  type UnsavedDashboardButton,
  type UnsavedDashboardSection,
  type UnsavedDashboardTemplate,
} from "./dashboardRecords";
import {
  buttonColumns,
  dashboardButtonFromRow,
  dashboardSectionFromRow,
  dashboardTemplateFromRow,
  flagToColumn,
  sectionColumns,
  templateColumns,
  type DashboardButtonRow,
  type DashboardSectionRow,
  type DashboardTemplateRow,
} from "./dashboardRows";

export const workflowsChangedEvent = "korvi:workflows-changed";

const templateList = templateColumns.join(", ");
const sectionList = sectionColumns.join(", ");
const buttonList = buttonColumns.join(", ");

function placeholders(count: number): string {
  return Array.from({ length: count }, (_, index) => `$${index + 1}`).join(", ");
}

export const dashboardStatements = {
  listTemplates: `SELECT ${templateList} FROM dashboard_templates ORDER BY updated_at DESC, name ASC`,
  loadTemplate: `SELECT ${templateList} FROM dashboard_templates WHERE id = $1 LIMIT 1`,
  listSections: `SELECT ${sectionList} FROM dashboard_sections WHERE template_id = $1 ORDER BY z_index ASC, created_at ASC`,
  listButtons: `SELECT ${buttonList} FROM dashboard_buttons WHERE template_id = $1 ORDER BY z_index ASC, created_at ASC`,
  insertTemplate: `INSERT INTO dashboard_templates (${templateList}) VALUES (${placeholders(templateColumns.length)})`,
  updateTemplate:
    "UPDATE dashboard_templates SET name = $1, sport = $2, width = $3, height = $4, grid_visible = $5, " +
    "grid_size = $6, canvas_background_color = $7, updated_at = $8 WHERE id = $9",
  insertSection: `INSERT INTO dashboard_sections (${sectionList}) VALUES (${placeholders(sectionColumns.length)})`,
  insertButton: `INSERT INTO dashboard_buttons (${buttonList}) VALUES (${placeholders(buttonColumns.length)})`,
} as const;

export async function listDashboardTemplates(): Promise<DashboardTemplate[]> {
  const database = await getDatabase();
  const rows = await database.select<DashboardTemplateRow[]>(dashboardStatements.listTemplates, []);
  return rows.map(dashboardTemplateFromRow);
}

export async function listDashboardSections(templateId: string): Promise<DashboardSection[]> {
  const database = await getDatabase();
  const rows = await database.select<DashboardSectionRow[]>(dashboardStatements.listSections, [templateId]);
  return rows.map(dashboardSectionFromRow);
}

export async function listDashboardButtons(templateId: string): Promise<DashboardButton[]> {
  const database = await getDatabase();
  const rows = await database.select<DashboardButtonRow[]>(dashboardStatements.listButtons, [templateId]);
  return rows.map(dashboardButtonFromRow);
}

export async function loadDashboardTemplate(templateId: string): Promise<DashboardTemplateBundle> {
  const database = await getDatabase();
  const rows = await database.select<DashboardTemplateRow[]>(dashboardStatements.loadTemplate, [templateId]);
  const row = rows[0];
  if (!row) throw new Error(dashboardTemplateNotFoundMessage);
  const template = dashboardTemplateFromRow(row);
  const sections = await listDashboardSections(templateId);
  const buttons = await listDashboardButtons(templateId);
  return { template, sections, buttons };
}

// A workflow whose template row is gone (deleted in another window, or the in-memory fallback)
// must not report a save: the update changing no row is the sign.
export async function updateDashboardTemplateRow(template: DashboardTemplate): Promise<void> {
  const database = await getDatabase();
  const result = await database.execute(dashboardStatements.updateTemplate, [
    template.name,
    template.sport,
    template.width,
    template.height,
    flagToColumn(template.gridVisible),
    template.gridSize,
    template.canvasBackgroundColor,
    nowIso(),
    template.id,
  ]);
  if (result.rowsAffected === 0) throw new Error(dashboardTemplateNotFoundMessage);
}

function sectionValues(id: string, templateId: string, section: UnsavedDashboardSection, now: string): unknown[] {
  return [
    id,
    templateId,
    section.name,
    section.notes,
    section.x,
    section.y,
    section.width,
    section.height,
    section.zIndex,
    section.color,
    section.opacity,
    section.borderRadius,
    flagToColumn(section.lockPosition),
    flagToColumn(section.lockResize),
    flagToColumn(section.isCollapsed),
    now,
    now,
  ];
}

function buttonValues(id: string, templateId: string, button: UnsavedDashboardButton, now: string): unknown[] {
  return [
    id,
    templateId,
    button.sectionId ?? null,
    button.parentButtonId ?? null,
    button.name,
    button.type,
    button.notes,
    button.x,
    button.y,
    button.width,
    button.height,
    button.zIndex,
    button.color,
    button.imagePath ?? null,
    button.shape,
    button.fontFamily,
    button.fontSize,
    button.fontWeight,
    button.fontStyle,
    button.textColor,
    button.opacity,
    button.borderRadius,
    button.textAlign,
    button.hotkey ?? null,
    flagToColumn(button.showHotkey),
    button.preRoll,
    button.postRoll,
    flagToColumn(button.manualMode),
    button.runtimeAction,
    button.actionTargetId ?? null,
    button.actionStateKey ?? null,
    button.actionStateValue ?? null,
    button.visibilityCondition,
    button.visibilitySourceId ?? null,
    button.visibilityStateKey ?? null,
    button.visibilityStateValue ?? null,
    flagToColumn(button.isHidden),
    flagToColumn(button.isInactive),
    flagToColumn(button.hideDescriptorIcon),
    flagToColumn(button.isLocked),
    flagToColumn(button.lockPosition),
    flagToColumn(button.lockResize),
    now,
    now,
  ];
}

const elementReadBackMessage = "The new workflow element could not be read back.";

// The id is chosen by the caller only where other elements must name it beforehand (a clone).
export async function insertDashboardSection(
  templateId: string,
  section: UnsavedDashboardSection,
  id: string = crypto.randomUUID(),
): Promise<DashboardSection> {
  const database = await getDatabase();
  await database.execute(dashboardStatements.insertSection, sectionValues(id, templateId, section, nowIso()));
  const stored = (await listDashboardSections(templateId)).find((candidate) => candidate.id === id);
  if (!stored) throw new Error(elementReadBackMessage);
  return stored;
}

export async function insertDashboardButton(
  templateId: string,
  button: UnsavedDashboardButton,
  id: string = crypto.randomUUID(),
): Promise<DashboardButton> {
  const database = await getDatabase();
  await database.execute(dashboardStatements.insertButton, buttonValues(id, templateId, button, nowIso()));
  const stored = (await listDashboardButtons(templateId)).find((candidate) => candidate.id === id);
  if (!stored) throw new Error(elementReadBackMessage);
  return stored;
}

// Elements that already carry the id they are to be stored under.
type IdentifiedSection = UnsavedDashboardSection & { id?: string };
type IdentifiedButton = UnsavedDashboardButton & { id?: string };

interface TemplateToStore extends Omit<UnsavedDashboardTemplate, "sections" | "buttons"> {
  sections?: IdentifiedSection[];
  buttons?: IdentifiedButton[];
}

function withoutId<T extends { id?: string }>(element: T): Omit<T, "id"> {
  const { id: _id, ...rest } = element;
  return rest;
}

async function storeTemplate(unsaved: TemplateToStore): Promise<DashboardTemplateBundle> {
  const database = await getDatabase();
  const id = crypto.randomUUID();
  const now = nowIso();
  await database.execute(dashboardStatements.insertTemplate, [
    id,
    unsaved.name,
    unsaved.sport,
    unsaved.width,
    unsaved.height,
    flagToColumn(unsaved.gridVisible),
    unsaved.gridSize ?? defaultGridSize,
    unsaved.canvasBackgroundColor ?? defaultCanvasBackgroundColor,
    now,
    now,
  ]);
  try {
    for (const section of unsaved.sections ?? []) {
      await insertDashboardSection(id, withoutId(section), section.id);
    }
    for (const button of unsaved.buttons ?? []) {
      await insertDashboardButton(id, withoutId(button), button.id);
    }
    return await loadDashboardTemplate(id);
  } catch (error) {
    // Half a workflow would be listed and loaded ever after: take the template away again and
    // report the step that failed.
    try {
      await invoke<null>("delete_dashboard_template_transaction", { templateId: id });
    } catch (cleanupError) {
      console.error(cleanupError);
    }
    throw error;
  }
}

// Every element gets a fresh id, even when the caller hands in stored records.
export function createDashboardTemplate(unsaved: UnsavedDashboardTemplate): Promise<DashboardTemplateBundle> {
  return storeTemplate({
    ...unsaved,
    sections: unsaved.sections?.map((section) => withoutId(section as IdentifiedSection)),
    buttons: unsaved.buttons?.map((button) => withoutId(button as IdentifiedButton)),
  });
}

export interface DashboardSectionPayload {
  id: string;
  name: string;
  notes: string;
  x: number;
  y: number;
  width: number;
  height: number;
  zIndex: number;
  color: string;
  opacity: number;
  borderRadius: number;
  lockPosition: boolean;
  lockResize: boolean;
  isCollapsed: boolean;
  createdAt: string;
}

export interface DashboardButtonPayload {
  id: string;
  sectionId: string | null;
  parentButtonId: string | null;
  name: string;
  buttonType: string;
  notes: string;
  x: number;
  y: number;
  width: number;
  height: number;
  zIndex: number;
  color: string;
  imagePath: string | null;
  shape: string;
  fontFamily: string;
  fontSize: number;
  fontWeight: string;
  fontStyle: string;
  textColor: string;
  opacity: number;
  borderRadius: number;
  textAlign: string;
  hotkey: string | null;
  showHotkey: boolean;
  preRoll: number;
  postRoll: number;
  manualMode: boolean;
  runtimeAction: string;
  actionTargetId: string | null;
  actionStateKey: string | null;
  actionStateValue: string | null;
  visibilityCondition: string;
  visibilitySourceId: string | null;
  visibilityStateKey: string | null;
  visibilityStateValue: string | null;
  isHidden: boolean;
  isInactive: boolean;
  hideDescriptorIcon: boolean;
  isLocked: boolean;
  lockPosition: boolean;
  lockResize: boolean;
  createdAt: string;
}

// The command reads whole numbers for these columns and refuses a fraction; a dragged position
// may carry one.
function whole(value: number): number {
  return Number.isFinite(value) ? Math.round(value) : 0;
}

export function dashboardSectionPayload(section: DashboardSection): DashboardSectionPayload {
  return {
    id: section.id,
    name: section.name,
    notes: section.notes ?? "",
    x: whole(section.x),
    y: whole(section.y),
    width: whole(section.width),
    height: whole(section.height),
    zIndex: whole(section.zIndex),
    color: section.color,
    opacity: section.opacity,
    borderRadius: whole(section.borderRadius),
    lockPosition: section.lockPosition,
    lockResize: section.lockResize,
    isCollapsed: section.isCollapsed,
    createdAt: section.createdAt,
  };
}

export function dashboardButtonPayload(button: DashboardButton): DashboardButtonPayload {
  return {
    id: button.id,
    sectionId: button.sectionId ?? null,
    parentButtonId: button.parentButtonId ?? null,
    name: button.name,
    buttonType: button.type,
    notes: button.notes ?? "",
    x: whole(button.x),
    y: whole(button.y),
    width: whole(button.width),
    height: whole(button.height),
    zIndex: whole(button.zIndex),
    color: button.color,
    imagePath: button.imagePath ?? null,
    shape: button.shape,
    fontFamily: button.fontFamily,
    fontSize: whole(button.fontSize),
    fontWeight: button.fontWeight,
    fontStyle: button.fontStyle,
    textColor: button.textColor,
    opacity: button.opacity,
    borderRadius: whole(button.borderRadius),
    textAlign: button.textAlign,
    hotkey: button.hotkey ?? null,
    showHotkey: button.showHotkey,
    preRoll: button.preRoll,
    postRoll: button.postRoll,
    manualMode: button.manualMode,
    runtimeAction: button.runtimeAction,
    actionTargetId: button.actionTargetId ?? null,
    actionStateKey: button.actionStateKey ?? null,
    actionStateValue: button.actionStateValue ?? null,
    visibilityCondition: button.visibilityCondition,
    visibilitySourceId: button.visibilitySourceId ?? null,
    visibilityStateKey: button.visibilityStateKey ?? null,
    visibilityStateValue: button.visibilityStateValue ?? null,
    isHidden: button.isHidden,
    isInactive: button.isInactive,
    hideDescriptorIcon: button.hideDescriptorIcon,
    isLocked: button.isLocked,
    lockPosition: button.lockPosition,
    lockResize: button.lockResize,
    createdAt: button.createdAt,
  };
}

export async function replaceDashboardElements(
  templateId: string,
  buttons: readonly DashboardButton[],
  sections: readonly DashboardSection[] = [],
): Promise<void> {
  await invoke<null>("replace_dashboard_buttons_transaction", {
    templateId,
    updatedAt: nowIso(),
    sections: sections.map(dashboardSectionPayload),
    buttons: buttons.map(dashboardButtonPayload),
  });
}

export async function saveDashboardTemplate(
  template: DashboardTemplate,
  buttons: readonly DashboardButton[],
  sections: readonly DashboardSection[] = [],
): Promise<void> {
  const kept = clearReservedHotkeys(buttons);
  assertUniqueHotkeys(kept);
  await updateDashboardTemplateRow({
    ...template,
    name: template.name.trim() || "Untitled dashboard",
    sport: template.sport.trim() || "Basketball",
  });
  await replaceDashboardElements(template.id, kept, sections);
}

export async function openOrSeedDashboard(): Promise<DashboardTemplateBundle> {
  const templates = await listDashboardTemplates();
  const newest = templates[0];
  if (newest) return loadDashboardTemplate(newest.id);
  return createDashboardTemplate({ ...defaultDashboardTemplate(), sections: [], buttons: defaultDashboardButtons() });
}

export function nextWorkflowNameAmong(names: readonly string[]): string {
  const taken = new Set(names.map((name) => name.trim().toLowerCase()));
  let n = names.length + 1;
  while (taken.has(`workflow ${n}`)) n += 1;
  return `Workflow ${n}`;
}

export async function nextWorkflowName(): Promise<string> {
  const templates = await listDashboardTemplates();
  return nextWorkflowNameAmong(templates.map((template) => template.name));
}

export async function createBlankWorkflow(): Promise<DashboardTemplateBundle> {
  return createDashboardTemplate({
    name: await nextWorkflowName(),
    sport: "Basketball",
    width: 1280,
    height: 720,
    gridVisible: false,
    gridSize: defaultGridSize,
    canvasBackgroundColor: defaultCanvasBackgroundColor,
    sections: [],
    buttons: [],
  });
}

export interface ClonedTemplateContent extends Omit<UnsavedDashboardTemplate, "sections" | "buttons"> {
  sections: (UnsavedDashboardSection & { id: string })[];
  buttons: (UnsavedDashboardButton & { id: string })[];
}

// The copy of a workflow before it is stored. Every element gets its new id here, so that a rule
// naming an element of the source names that element's copy; a rule naming anything else keeps
// its value. Sections, parents and hotkeys are not carried over.
export function cloneTemplateContent(
  source: DashboardTemplateBundle,
  newId: () => string = () => crypto.randomUUID(),
): ClonedTemplateContent {
  const copies = new Map<string, string>();
  for (const element of [...source.sections, ...source.buttons]) copies.set(element.id, newId());
  const copyOf = (id: string | null): string | null => (id === null ? null : (copies.get(id) ?? id));
  const { template } = source;
  return {
    name: `${template.name} copy`,
    sport: template.sport,
    width: template.width,
    height: template.height,
    gridVisible: template.gridVisible,
    gridSize: template.gridSize,
    canvasBackgroundColor: template.canvasBackgroundColor,
    sections: source.sections.map(({ id, templateId: _t, createdAt: _c, updatedAt: _u, ...section }) => ({
      ...section,
      id: copies.get(id) as string,
      x: section.x + 20,
      y: section.y + 20,
    })),
    buttons: source.buttons.map(({ id, templateId: _t, createdAt: _c, updatedAt: _u, ...button }) => ({
      ...button,
      id: copies.get(id) as string,
      sectionId: null,
      parentButtonId: null,
      x: button.x + 20,
      y: button.y + 20,
      zIndex: button.zIndex + 1,
      hotkey: null,
      actionTargetId: copyOf(button.actionTargetId),
      visibilitySourceId: copyOf(button.visibilitySourceId),
    })),
  };
}

export async function cloneDashboardTemplate(templateId: string): Promise<DashboardTemplateBundle> {
  const source = await loadDashboardTemplate(templateId);
  return storeTemplate(cloneTemplateContent(source));
}

export async function deleteDashboardTemplate(templateId: string): Promise<void> {
  await invoke<null>("delete_dashboard_template_transaction", { templateId });
  sendBuilderCommand({ type: "workflow-deleted", workflowId: templateId });
  window.dispatchEvent(new Event(workflowsChangedEvent));
}
