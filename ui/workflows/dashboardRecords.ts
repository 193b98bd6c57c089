// The records of a workflow dashboard as the pages hold them, one to one with the rows of
// dashboard_templates, dashboard_sections and dashboard_buttons.

export type DashboardButtonType = "category" | "descriptor";

export interface DashboardTemplate {
  id: string;
  name: string;
  sport: string;
  width: number;
  height: number;
  gridVisible: boolean;
  gridSize: number;
  canvasBackgroundColor: string;
  createdAt: string;
  updatedAt: string;
}

export interface DashboardSection {
  id: string;
  templateId: string;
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
  updatedAt: string;
}

export interface DashboardButton {
  id: string;
  templateId: string;
  sectionId: string | null;
  parentButtonId: string | null;
  name: string;
  // Stored in the type column; the save command receives it as buttonType.
  type: DashboardButtonType;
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
  updatedAt: string;
}

// A template with its elements in stored order (z-index, then creation time).
export interface DashboardTemplateBundle {
  template: DashboardTemplate;
  sections: DashboardSection[];
  buttons: DashboardButton[];
}

type StoredKeys = "id" | "templateId" | "createdAt" | "updatedAt";

// Elements not stored yet: the database gives them their id, owner and times.
export type UnsavedDashboardSection = Omit<DashboardSection, StoredKeys>;
export type UnsavedDashboardButton = Omit<DashboardButton, StoredKeys>;

export interface UnsavedDashboardTemplate {
  name: string;
  sport: string;
  width: number;
  height: number;
  gridVisible: boolean;
  gridSize?: number;
  canvasBackgroundColor?: string;
  sections?: UnsavedDashboardSection[];
  buttons?: UnsavedDashboardButton[];
}

export const dashboardPalette: readonly string[] = [
  "#2563eb",
  "#16a34a",
  "#dc2626",
  "#9333ea",
  "#ea580c",
  "#0891b2",
  "#4f46e5",
  "#be123c",
];

export const buttonShapes = ["rounded", "rectangle", "pill"] as const;
export const fontWeights = ["normal", "semibold", "bold"] as const;
export const textAligns = ["left", "center", "right"] as const;
export const runtimeActions = [
  "default",
  "show-element",
  "hide-element",
  "toggle-element",
  "set-active",
  "clear-active",
  "reset-workflow",
  "set-state",
  "clear-state",
] as const;
export const visibilityConditions = ["always", "category-active", "descriptor-selected", "state-equals"] as const;

export type ButtonShape = (typeof buttonShapes)[number];
export type FontWeight = (typeof fontWeights)[number];
export type TextAlign = (typeof textAligns)[number];
export type RuntimeAction = (typeof runtimeActions)[number];
export type VisibilityCondition = (typeof visibilityConditions)[number];

export const defaultSnapStep = 10;
export const defaultGridSize = 20;
export const defaultCanvasBackgroundColor = "#f8fafc";

export const dashboardTemplateNotFoundMessage = "Dashboard template could not be found.";
