import type { DashboardButton, DashboardSection, DashboardTemplate } from "../dashboardRecords";

const time = "2026-01-01T00:00:00.000Z";

export function fixtureTemplate(fields: Partial<DashboardTemplate> = {}): DashboardTemplate {
  return {
    id: "t1",
    name: "Zone",
    sport: "Basketball",
    width: 960,
    height: 540,
    gridVisible: false,
    gridSize: 20,
    canvasBackgroundColor: "#f8fafc",
    createdAt: time,
    updatedAt: time,
    ...fields,
  };
}

export function fixtureSection(fields: Partial<DashboardSection> & { id: string }): DashboardSection {
  return {
    templateId: "t1",
    name: "SECTION",
    notes: "",
    x: 0,
    y: 0,
    width: 360,
    height: 220,
    zIndex: 1,
    color: "#1f2937",
    opacity: 1,
    borderRadius: 12,
    lockPosition: false,
    lockResize: false,
    isCollapsed: false,
    createdAt: time,
    updatedAt: time,
    ...fields,
  };
}

export function fixtureButton(fields: Partial<DashboardButton> & { id: string }): DashboardButton {
  return {
    templateId: "t1",
    sectionId: null,
    parentButtonId: null,
    name: fields.id,
    type: "category",
    notes: "",
    x: 0,
    y: 0,
    width: 100,
    height: 20,
    zIndex: 1,
    color: "#2563eb",
    imagePath: null,
    shape: "rectangle",
    fontFamily: "system-ui",
    fontSize: 13,
    fontWeight: "bold",
    fontStyle: "normal",
    textColor: "#ffffff",
    opacity: 1,
    borderRadius: 0,
    textAlign: "center",
    hotkey: null,
    showHotkey: true,
    preRoll: 5,
    postRoll: 5,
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
    createdAt: time,
    updatedAt: time,
    ...fields,
  };
}
