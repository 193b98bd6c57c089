import { translate } from "../i18n";
import { defaultPostRoll, defaultPreRoll } from "../live-tagging/registerFeedStore";
import { nowIso } from "../shell/windows/localRecords";
import {
  defaultCanvasBackgroundColor,
  defaultGridSize,
  defaultSnapStep,
  type DashboardButton,
  type DashboardButtonType,
  type DashboardTemplate,
  type DashboardTemplateBundle,
  type UnsavedDashboardButton,
  type UnsavedDashboardSection,
} from "./dashboardRecords";

// Halves go upwards (towards positive infinity), as Math.round does.
export function snapToGrid(value: number, step: number = defaultSnapStep): number {
  if (step <= 1) return Math.round(value);
  return Math.round(value / step) * step;
}

// A new element never lands left of or above the canvas.
function placed(coordinate: number, step: number): number {
  const snapped = snapToGrid(coordinate, step);
  return Number.isFinite(snapped) ? Math.max(0, snapped) : 0;
}

export function makeSection(x = 80, y = 80, step: number = defaultSnapStep): UnsavedDashboardSection {
  return {
    name: "SECTION",
    notes: "",
    x: placed(x, step),
    y: placed(y, step),
    width: 360,
    height: 220,
    zIndex: Date.now(),
    color: "#1f2937",
    opacity: 1,
    borderRadius: 12,
    lockPosition: false,
    lockResize: false,
    isCollapsed: false,
  };
}

// Fields every page-made button starts with; the kind decides name, place, colour and weight.
function plainButton(): Omit<UnsavedDashboardButton, "name" | "type" | "x" | "y" | "color" | "fontWeight"> {
  return {
    sectionId: null,
    parentButtonId: null,
    notes: "",
    width: 100,
    height: 20,
    zIndex: Date.now(),
    imagePath: null,
    shape: "rectangle",
    fontFamily: "system-ui",
    fontSize: 13,
    fontStyle: "normal",
    textColor: "#ffffff",
    opacity: 1,
    borderRadius: 0,
    textAlign: "center",
    hotkey: null,
    showHotkey: true,
    preRoll: defaultPreRoll,
    postRoll: defaultPostRoll,
    manualMode: false,
    runtimeAction: "default",
    actionTargetId: null,
    actionStateKey: null,
    actionStateValue: null,
    visibilityCondition: "always",
    visibilitySourceId: null,
    visibilityStateKey: null,
    visibilityStateValue: null,
    isHidden: false,
    isInactive: false,
    hideDescriptorIcon: false,
    isLocked: false,
    lockPosition: false,
    lockResize: false,
  };
}

export function makeButton(type: DashboardButtonType): UnsavedDashboardButton {
  if (type === "category") {
    return {
      ...plainButton(),
      name: translate("builderInspector.defaultCategoryName"),
      type,
      x: 60,
      y: 60,
      color: "#2563eb",
      fontWeight: "bold",
    };
  }
  return {
    ...plainButton(),
    name: translate("builderInspector.defaultDescriptorName"),
    type,
    x: 320,
    y: 220,
    color: "#9333ea",
    fontWeight: "semibold",
  };
}

export function makeButtonAt(
  type: DashboardButtonType,
  x: number,
  y: number,
  sectionId: string | null = null,
  step: number = defaultSnapStep,
): UnsavedDashboardButton {
  return { ...makeButton(type), sectionId, x: placed(x, step), y: placed(y, step), zIndex: Date.now() };
}

export type DefaultDashboardTemplateFields = Omit<DashboardTemplate, "id" | "createdAt" | "updatedAt">;

export function defaultDashboardTemplate(): DefaultDashboardTemplateFields {
  return {
    name: "Basketball default dashboard",
    sport: "Basketball",
    width: 960,
    height: 540,
    gridVisible: false,
    gridSize: defaultGridSize,
    canvasBackgroundColor: defaultCanvasBackgroundColor,
  };
}

interface DefaultButtonRow {
  name: string;
  type: DashboardButtonType;
  x: number;
  y: number;
  width: number;
  height: number;
  zIndex: number;
  color: string;
  shape: string;
  fontSize: number;
  fontWeight: string;
  borderRadius: number;
  hotkey: string;
}

const defaultButtonRows: readonly DefaultButtonRow[] = [
  { name: "OFFENSE", type: "category", x: 40, y: 40, width: 240, height: 110, zIndex: 1, color: "#2563eb", shape: "rounded", fontSize: 24, fontWeight: "bold", borderRadius: 10, hotkey: "o" },
  { name: "DEFENSE", type: "category", x: 680, y: 40, width: 240, height: 110, zIndex: 1, color: "#16a34a", shape: "rounded", fontSize: 24, fontWeight: "bold", borderRadius: 10, hotkey: "d" },
  { name: "Transition", type: "descriptor", x: 80, y: 220, width: 180, height: 80, zIndex: 2, color: "#0891b2", shape: "pill", fontSize: 18, fontWeight: "semibold", borderRadius: 999, hotkey: "t" },
  { name: "Spacing", type: "descriptor", x: 300, y: 220, width: 180, height: 80, zIndex: 2, color: "#9333ea", shape: "pill", fontSize: 18, fontWeight: "semibold", borderRadius: 999, hotkey: "s" },
  { name: "Ozi", type: "descriptor", x: 520, y: 220, width: 150, height: 80, zIndex: 2, color: "#ea580c", shape: "rounded", fontSize: 18, fontWeight: "semibold", borderRadius: 10, hotkey: "j" },
  { name: "Coach offense", type: "descriptor", x: 700, y: 220, width: 190, height: 80, zIndex: 2, color: "#4f46e5", shape: "rounded", fontSize: 16, fontWeight: "semibold", borderRadius: 10, hotkey: "c" },
];

export function defaultDashboardButtons(): UnsavedDashboardButton[] {
  return defaultButtonRows.map((row) => ({
    ...plainButton(),
    ...row,
    fontFamily: "system-ui",
    fontStyle: "normal",
    textColor: "#ffffff",
    opacity: 1,
    textAlign: "center",
    showHotkey: true,
  }));
}

export const fallbackDashboardId = "fallback-basketball-dashboard";

// Shown when a workflow cannot be loaded; nothing of it is stored.
export function fallbackDashboard(): DashboardTemplateBundle {
  const now = nowIso();
  const template: DashboardTemplate = { ...defaultDashboardTemplate(), id: fallbackDashboardId, createdAt: now, updatedAt: now };
  const buttons: DashboardButton[] = defaultDashboardButtons().map((button) => ({
    ...button,
    id: crypto.randomUUID(),
    templateId: fallbackDashboardId,
    createdAt: now,
    updatedAt: now,
  }));
  return { template, sections: [], buttons };
}
