import { normalizeClipRolls } from "../live-tagging/registerFeedStore";
import type { DashboardButton, DashboardButtonType, DashboardSection, DashboardTemplate } from "./dashboardRecords";

// Column lists of the statements, in record field order.
export const templateColumns = [
  "id",
  "name",
  "sport",
  "width",
  "height",
  "grid_visible",
  "grid_size",
  "canvas_background_color",
  "created_at",
  "updated_at",
] as const;

export const sectionColumns = [
  "id",
  "template_id",
  "name",
  "notes",
  "x",
  "y",
  "width",
  "height",
  "z_index",
  "color",
  "opacity",
  "border_radius",
  "lock_position",
  "lock_resize",
  "is_collapsed",
  "created_at",
  "updated_at",
] as const;

export const buttonColumns = [
  "id",
  "template_id",
  "section_id",
  "parent_button_id",
  "name",
  "type",
  "notes",
  "x",
  "y",
  "width",
  "height",
  "z_index",
  "color",
  "image_path",
  "shape",
  "font_family",
  "font_size",
  "font_weight",
  "font_style",
  "text_color",
  "opacity",
  "border_radius",
  "text_align",
  "hotkey",
  "show_hotkey",
  "pre_roll",
  "post_roll",
  "manual_mode",
  "runtime_action",
  "action_target_id",
  "action_state_key",
  "action_state_value",
  "visibility_condition",
  "visibility_source_id",
  "visibility_state_key",
  "visibility_state_value",
  "is_hidden",
  "is_inactive",
  "hide_descriptor_icon",
  "is_locked",
  "lock_position",
  "lock_resize",
  "created_at",
  "updated_at",
] as const;

export type DashboardTemplateRow = Record<(typeof templateColumns)[number], unknown>;
export type DashboardSectionRow = Record<(typeof sectionColumns)[number], unknown>;
export type DashboardButtonRow = Record<(typeof buttonColumns)[number], unknown>;

// A stored flag is true only when the column holds exactly 1.
export function flagFromColumn(value: unknown): boolean {
  return value === 1;
}

export function flagToColumn(value: boolean): 0 | 1 {
  return value ? 1 : 0;
}

function text(value: unknown, fallback = ""): string {
  return typeof value === "string" ? value : value === null || value === undefined ? fallback : String(value);
}

function optionalText(value: unknown): string | null {
  return value === null || value === undefined ? null : text(value);
}

function numberColumn(value: unknown, fallback = 0): number {
  return typeof value === "number" && Number.isFinite(value) ? value : fallback;
}

export function dashboardTemplateFromRow(row: DashboardTemplateRow): DashboardTemplate {
  return {
    id: text(row.id),
    name: text(row.name),
    sport: text(row.sport),
    width: numberColumn(row.width),
    height: numberColumn(row.height),
    gridVisible: flagFromColumn(row.grid_visible),
    gridSize: numberColumn(row.grid_size, 20),
    canvasBackgroundColor: text(row.canvas_background_color),
    createdAt: text(row.created_at),
    updatedAt: text(row.updated_at),
  };
}

export function dashboardSectionFromRow(row: DashboardSectionRow): DashboardSection {
  return {
    id: text(row.id),
    templateId: text(row.template_id),
    name: text(row.name),
    notes: text(row.notes),
    x: numberColumn(row.x),
    y: numberColumn(row.y),
    width: numberColumn(row.width),
    height: numberColumn(row.height),
    zIndex: numberColumn(row.z_index),
    color: text(row.color),
    opacity: numberColumn(row.opacity, 1),
    borderRadius: numberColumn(row.border_radius),
    lockPosition: flagFromColumn(row.lock_position),
    lockResize: flagFromColumn(row.lock_resize),
    isCollapsed: flagFromColumn(row.is_collapsed),
    createdAt: text(row.created_at),
    updatedAt: text(row.updated_at),
  };
}

export function dashboardButtonFromRow(row: DashboardButtonRow): DashboardButton {
  const rolls = normalizeClipRolls(row.pre_roll, row.post_roll);
  return {
    id: text(row.id),
    templateId: text(row.template_id),
    sectionId: optionalText(row.section_id),
    parentButtonId: optionalText(row.parent_button_id),
    name: text(row.name),
    type: text(row.type) as DashboardButtonType,
    notes: text(row.notes),
    x: numberColumn(row.x),
    y: numberColumn(row.y),
    width: numberColumn(row.width),
    height: numberColumn(row.height),
    zIndex: numberColumn(row.z_index),
    color: text(row.color),
    imagePath: optionalText(row.image_path),
    shape: text(row.shape),
    fontFamily: text(row.font_family, "system-ui"),
    fontSize: numberColumn(row.font_size),
    fontWeight: text(row.font_weight),
    fontStyle: text(row.font_style, "normal"),
    textColor: text(row.text_color, "#ffffff"),
    opacity: numberColumn(row.opacity, 1),
    borderRadius: numberColumn(row.border_radius),
    textAlign: text(row.text_align, "center"),
    hotkey: optionalText(row.hotkey),
    showHotkey: flagFromColumn(row.show_hotkey),
    preRoll: rolls.preRoll,
    postRoll: rolls.postRoll,
    manualMode: flagFromColumn(row.manual_mode),
    runtimeAction: text(row.runtime_action, "default"),
    actionTargetId: optionalText(row.action_target_id),
    actionStateKey: optionalText(row.action_state_key),
    actionStateValue: optionalText(row.action_state_value),
    visibilityCondition: text(row.visibility_condition, "always"),
    visibilitySourceId: optionalText(row.visibility_source_id),
    visibilityStateKey: optionalText(row.visibility_state_key),
    visibilityStateValue: optionalText(row.visibility_state_value),
    isHidden: flagFromColumn(row.is_hidden),
    isInactive: flagFromColumn(row.is_inactive),
    hideDescriptorIcon: flagFromColumn(row.hide_descriptor_icon),
    isLocked: flagFromColumn(row.is_locked),
    lockPosition: flagFromColumn(row.lock_position),
    lockResize: flagFromColumn(row.lock_resize),
    createdAt: text(row.created_at),
    updatedAt: text(row.updated_at),
  };
}
