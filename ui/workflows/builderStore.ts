import { createStore, type StoreApi } from "zustand/vanilla";
import { nowIso } from "../shell/windows/localRecords";
import {
  isReservedPlaybackKey,
  snapToGrid,
  type DashboardButton,
  type DashboardSection,
  type DashboardTemplate,
  type UnsavedButton,
  type UnsavedSection,
} from "./builderDataLayer";

export type BuilderItemKind = "button" | "section";

export interface BuilderSelection {
  kind: BuilderItemKind;
  id: string;
}

export type BuilderSaveStatus = "idle" | "saving" | "saved" | "error";

export interface BuilderContent {
  activeTemplate: DashboardTemplate | null;
  sections: DashboardSection[];
  buttons: DashboardButton[];
  selectedItem: BuilderSelection | null;
  selectedButtonId: string | null;
  isDirty: boolean;
  lastSavedAt: string | null;
}

export interface BuilderState extends BuilderContent {
  isLoading: boolean;
  error: string | null;
  saveStatus: BuilderSaveStatus;
  // Raised by every change of the template, the sections or the buttons. A save job compares it
  // with the value it read, so that edits made while it ran are not marked saved.
  revision: number;
}

export const minButtonSize = 16;
export const minSectionWidth = 220;
export const minSectionHeight = 140;
export const maxCopies = 20;

type Change = Partial<BuilderContent> | null;

function newId(): string {
  return crypto.randomUUID();
}

export function highestZIndex(sections: readonly DashboardSection[], buttons: readonly DashboardButton[]): number {
  let highest: number | null = null;
  for (const item of [...sections, ...buttons]) {
    if (highest === null || item.zIndex > highest) highest = item.zIndex;
  }
  return highest ?? 0;
}

export function isSectionLocked(section: Pick<DashboardSection, "lockPosition" | "lockResize">): boolean {
  return section.lockPosition && section.lockResize;
}

export function isButtonLocked(button: Pick<DashboardButton, "isLocked" | "lockPosition" | "lockResize">): boolean {
  return button.isLocked || (button.lockPosition && button.lockResize);
}

export function snappingSize(template: DashboardTemplate | null): number {
  return template?.gridVisible ? template.gridSize : 1;
}

function comparedHotkey(hotkey: string | null | undefined): string | null {
  const text = (hotkey ?? "").trim().toLowerCase();
  return text === "" ? null : text;
}

// Holds autosave back: a reserved playback key on a button, or one hotkey on two buttons.
export function hasHotkeyConflict(buttons: readonly DashboardButton[]): boolean {
  const seen = new Set<string>();
  for (const button of buttons) {
    const hotkey = comparedHotkey(button.hotkey);
    if (hotkey === null) continue;
    if (isReservedPlaybackKey(hotkey) || seen.has(hotkey)) return true;
    seen.add(hotkey);
  }
  return false;
}

export function sectionAtPoint(sections: readonly DashboardSection[], x: number, y: number): DashboardSection | null {
  return (
    sections.find(
      (section) => x >= section.x && x <= section.x + section.width && y >= section.y && y <= section.y + section.height,
    ) ?? null
  );
}

function copyName(name: string, count: number, index: number): string {
  return count === 1 ? `${name} copy` : `${name} copy ${index}`;
}

export function copyCount(count: number): number {
  const whole = Math.floor(count);
  if (!Number.isFinite(whole)) return 1;
  return Math.min(maxCopies, Math.max(1, whole));
}

// The database keeps these as whole numbers; a fraction or a missing number would make the
// native reader refuse every later save.
const wholeButtonFields = ["x", "y", "width", "height", "zIndex", "fontSize", "borderRadius"] as const;
const wholeSectionFields = ["x", "y", "width", "height", "zIndex", "borderRadius"] as const;
const realFields = ["opacity", "preRoll", "postRoll"] as const;

function cleanPatch<T extends object>(patch: Partial<T>, wholeFields: readonly string[]): Partial<T> {
  const cleaned: Record<string, unknown> = { ...patch };
  for (const field of wholeFields) {
    if (!(field in cleaned)) continue;
    const value = cleaned[field];
    if (typeof value === "number" && Number.isFinite(value)) {
      cleaned[field] = Math.round(value);
    } else {
      delete cleaned[field];
    }
  }
  for (const field of realFields) {
    if (field in cleaned && !(typeof cleaned[field] === "number" && Number.isFinite(cleaned[field]))) {
      delete cleaned[field];
    }
  }
  delete cleaned.id;
  return cleaned as Partial<T>;
}

export function cleanButtonPatch(patch: Partial<DashboardButton>): Partial<DashboardButton> {
  return cleanPatch(patch, wholeButtonFields);
}

export function cleanSectionPatch(patch: Partial<DashboardSection>): Partial<DashboardSection> {
  return cleanPatch(patch, wholeSectionFields);
}

// The operations below are pure: each answers the fields it changes, or null for no change.
export const builderRules = {
  loadTemplateState(
    template: DashboardTemplate,
    buttons: DashboardButton[],
    sections: DashboardSection[] = [],
  ): BuilderContent {
    return {
      activeTemplate: template,
      buttons,
      sections,
      selectedItem: null,
      selectedButtonId: buttons[0]?.id ?? null,
      isDirty: false,
      lastSavedAt: null,
    };
  },

  clearTemplateState(): BuilderContent {
    return {
      activeTemplate: null,
      sections: [],
      buttons: [],
      selectedItem: null,
      selectedButtonId: null,
      isDirty: false,
      lastSavedAt: null,
    };
  },

  updateTemplate(_: BuilderContent, template: DashboardTemplate): Change {
    return { activeTemplate: template, isDirty: true };
  },

  selectButton(_: BuilderContent, id: string | null): Change {
    return { selectedButtonId: id, selectedItem: id === null ? null : { kind: "button", id } };
  },

  selectSection(_: BuilderContent, id: string | null): Change {
    return { selectedButtonId: null, selectedItem: id === null ? null : { kind: "section", id } };
  },

  addButton(state: BuilderContent, record: UnsavedButton): { change: Change; button: DashboardButton | null } {
    const template = state.activeTemplate;
    if (!template) return { change: null, button: null };
    const time = nowIso();
    const button: DashboardButton = {
      ...record,
      id: newId(),
      templateId: template.id,
      zIndex: highestZIndex(state.sections, state.buttons) + 1,
      createdAt: time,
      updatedAt: time,
    } as DashboardButton;
    return {
      button,
      change: {
        buttons: [...state.buttons, button],
        selectedButtonId: button.id,
        selectedItem: { kind: "button", id: button.id },
        isDirty: true,
      },
    };
  },

  addSection(state: BuilderContent, record: UnsavedSection): { change: Change; section: DashboardSection | null } {
    const template = state.activeTemplate;
    if (!template) return { change: null, section: null };
    const time = nowIso();
    const section: DashboardSection = {
      ...record,
      id: newId(),
      templateId: template.id,
      zIndex: highestZIndex(state.sections, state.buttons) + 1,
      createdAt: time,
      updatedAt: time,
    } as DashboardSection;
    return {
      section,
      change: {
        sections: [...state.sections, section],
        selectedItem: { kind: "section", id: section.id },
        selectedButtonId: null,
        isDirty: true,
      },
    };
  },

  updateButton(state: BuilderContent, id: string, patch: Partial<DashboardButton>): Change {
    const cleaned = cleanButtonPatch(patch);
    const time = nowIso();
    return {
      buttons: state.buttons.map((button) => (button.id === id ? { ...button, ...cleaned, id, updatedAt: time } : button)),
      isDirty: true,
    };
  },

  updateSection(state: BuilderContent, id: string, patch: Partial<DashboardSection>): Change {
    const cleaned = cleanSectionPatch(patch);
    const time = nowIso();
    return {
      sections: state.sections.map((section) =>
        section.id === id ? { ...section, ...cleaned, id, updatedAt: time } : section,
      ),
      isDirty: true,
    };
  },

  moveButton(state: BuilderContent, id: string, x: number, y: number): Change {
    const button = state.buttons.find((item) => item.id === id);
    if (!button || button.isLocked || button.lockPosition) return null;
    const size = snappingSize(state.activeTemplate);
    const sectionId = sectionAtPoint(state.sections, x, y)?.id ?? null;
    const moved = { x: Math.max(0, snapToGrid(x, size)), y: Math.max(0, snapToGrid(y, size)), sectionId };
    if (moved.x === button.x && moved.y === button.y && moved.sectionId === button.sectionId) return null;
    const time = nowIso();
    return {
      buttons: state.buttons.map((item) => (item.id === id ? { ...item, ...moved, updatedAt: time } : item)),
      isDirty: true,
    };
  },

  moveSection(state: BuilderContent, id: string, x: number, y: number): Change {
    const section = state.sections.find((item) => item.id === id);
    if (!section || section.lockPosition) return null;
    const size = snappingSize(state.activeTemplate);
    const moved = { x: Math.max(0, snapToGrid(x, size)), y: Math.max(0, snapToGrid(y, size)) };
    if (moved.x === section.x && moved.y === section.y) return null;
    const time = nowIso();
    return {
      sections: state.sections.map((item) => (item.id === id ? { ...item, ...moved, updatedAt: time } : item)),
      isDirty: true,
    };
  },

  resizeButton(state: BuilderContent, id: string, width: number, height: number): Change {
    const button = state.buttons.find((item) => item.id === id);
    if (!button || button.isLocked || button.lockResize) return null;
    const size = { width: Math.max(minButtonSize, Math.round(width)), height: Math.max(minButtonSize, Math.round(height)) };
    if (size.width === button.width && size.height === button.height) return null;
    const time = nowIso();
    return {
      buttons: state.buttons.map((item) => (item.id === id ? { ...item, ...size, updatedAt: time } : item)),
      isDirty: true,
    };
  },

  resizeSection(state: BuilderContent, id: string, width: number, height: number): Change {
    const section = state.sections.find((item) => item.id === id);
    if (!section || section.lockResize) return null;
    const step = snappingSize(state.activeTemplate);
    const size = {
      width: Math.max(minSectionWidth, snapToGrid(width, step)),
      height: Math.max(minSectionHeight, snapToGrid(height, step)),
    };
    if (size.width === section.width && size.height === section.height) return null;
    const time = nowIso();
    return {
      sections: state.sections.map((item) => (item.id === id ? { ...item, ...size, updatedAt: time } : item)),
      isDirty: true,
    };
  },

  duplicateButton(state: BuilderContent, id: string, count = 1): Change {
    const source = state.buttons.find((item) => item.id === id);
    if (!source || isButtonLocked(source)) return null;
    const n = copyCount(count);
    const highest = highestZIndex(state.sections, state.buttons);
    const time = nowIso();
    const copies: DashboardButton[] = [];
    for (let b = 1; b <= n; b += 1) {
      copies.push({
        ...source,
        id: newId(),
        name: copyName(source.name, n, b),
        x: source.x + 20 * b,
        y: source.y + 20 * b,
        hotkey: null,
        zIndex: highest + b,
        createdAt: time,
        updatedAt: time,
      });
    }
    const last = copies[copies.length - 1];
    return {
      buttons: [...state.buttons, ...copies],
      selectedButtonId: last.id,
      selectedItem: { kind: "button", id: last.id },
      isDirty: true,
    };
  },

  duplicateSection(state: BuilderContent, id: string, count = 1): Change {
    const source = state.sections.find((item) => item.id === id);
    if (!source || isSectionLocked(source)) return null;
    const n = copyCount(count);
    let z = highestZIndex(state.sections, state.buttons);
    const time = nowIso();
    const members = state.buttons.filter((button) => button.sectionId === source.id);
    const sectionCopies: DashboardSection[] = [];
    const buttonCopies: DashboardButton[] = [];
    for (let b = 1; b <= n; b += 1) {
      z += 1;
      const section: DashboardSection = {
        ...source,
        id: newId(),
        name: copyName(source.name, n, b),
        x: source.x + 24 * b,
        y: source.y + 24 * b,
        zIndex: z,
        createdAt: time,
        updatedAt: time,
      };
      sectionCopies.push(section);
      const newIds = new Map(members.map((button) => [button.id, newId()]));
      for (const button of members) {
        z += 1;
        buttonCopies.push({
          ...button,
          id: newIds.get(button.id)!,
          sectionId: section.id,
          parentButtonId: button.parentButtonId !== null ? newIds.get(button.parentButtonId) ?? null : null,
          name: copyName(button.name, n, b),
          x: button.x + 24 * b,
          y: button.y + 24 * b,
          hotkey: null,
          zIndex: z,
          createdAt: time,
          updatedAt: time,
        });
      }
    }
    const last = sectionCopies[sectionCopies.length - 1];
    return {
      sections: [...state.sections, ...sectionCopies],
      buttons: [...state.buttons, ...buttonCopies],
      selectedItem: { kind: "section", id: last.id },
      selectedButtonId: null,
      isDirty: true,
    };
  },

  deleteButton(state: BuilderContent, id: string): Change {
    const button = state.buttons.find((item) => item.id === id);
    if (!button || isButtonLocked(button)) return null;
    return {
      buttons: state.buttons
        .filter((item) => item.id !== id)
        .map((item) => (item.parentButtonId === id ? { ...item, parentButtonId: null } : item)),
      selectedButtonId: state.selectedButtonId === id ? null : state.selectedButtonId,
      selectedItem: state.selectedItem?.kind === "button" && state.selectedItem.id === id ? null : state.selectedItem,
      isDirty: true,
    };
  },

  deleteSection(state: BuilderContent, id: string): Change {
    const section = state.sections.find((item) => item.id === id);
    if (!section || isSectionLocked(section)) return null;
    return {
      sections: state.sections.filter((item) => item.id !== id),
      buttons: state.buttons.map((item) => (item.sectionId === id ? { ...item, sectionId: null } : item)),
      selectedItem: state.selectedItem?.kind === "section" && state.selectedItem.id === id ? null : state.selectedItem,
      isDirty: true,
    };
  },

  bringButtonToFront(state: BuilderContent, id: string): Change {
    if (!state.buttons.some((item) => item.id === id)) return null;
    const zIndex = highestZIndex(state.sections, state.buttons) + 1;
    const time = nowIso();
    return {
      buttons: state.buttons.map((item) => (item.id === id ? { ...item, zIndex, updatedAt: time } : item)),
      isDirty: true,
    };
  },

  bringSectionToFront(state: BuilderContent, id: string): Change {
    if (!state.sections.some((item) => item.id === id)) return null;
    const zIndex = highestZIndex(state.sections, state.buttons) + 1;
    const time = nowIso();
    return {
      sections: state.sections.map((item) => (item.id === id ? { ...item, zIndex, updatedAt: time } : item)),
      isDirty: true,
    };
  },
};

export interface BuilderActions {
  loadTemplateState: (template: DashboardTemplate, buttons: DashboardButton[], sections?: DashboardSection[]) => void;
  clearTemplateState: () => void;
  updateTemplate: (template: DashboardTemplate) => void;
  selectButton: (id: string | null) => void;
  selectSection: (id: string | null) => void;
  addButton: (record: UnsavedButton) => DashboardButton | null;
  addSection: (record: UnsavedSection) => DashboardSection | null;
  updateButton: (id: string, patch: Partial<DashboardButton>) => void;
  updateSection: (id: string, patch: Partial<DashboardSection>) => void;
  moveButton: (id: string, x: number, y: number) => void;
  moveSection: (id: string, x: number, y: number) => void;
  resizeButton: (id: string, width: number, height: number) => void;
  resizeSection: (id: string, width: number, height: number) => void;
  duplicateButton: (id: string, count?: number) => void;
  duplicateSection: (id: string, count?: number) => void;
  deleteButton: (id: string) => void;
  deleteSection: (id: string) => void;
  bringButtonToFront: (id: string) => void;
  bringSectionToFront: (id: string) => void;
  markSaved: (time?: string) => void;
}

export type BuilderStore = StoreApi<BuilderState & BuilderActions>;

export const initialBuilderState: BuilderState = {
  ...builderRules.clearTemplateState(),
  isLoading: true,
  error: null,
  saveStatus: "idle",
  revision: 0,
};

function touchesContent(change: Partial<BuilderContent>): boolean {
  return "activeTemplate" in change || "sections" in change || "buttons" in change;
}

// One store per workflow window page.
export function createBuilderStore(): BuilderStore {
  return createStore<BuilderState & BuilderActions>()((set, get) => {
    const apply = (change: Change) => {
      if (!change) return;
      set((state) => ({ ...change, revision: touchesContent(change) ? state.revision + 1 : state.revision }));
    };
    return {
      ...initialBuilderState,
      loadTemplateState: (template, buttons, sections = []) =>
        apply(builderRules.loadTemplateState(template, buttons, sections)),
      clearTemplateState: () => apply(builderRules.clearTemplateState()),
      updateTemplate: (template) => apply(builderRules.updateTemplate(get(), template)),
      selectButton: (id) => apply(builderRules.selectButton(get(), id)),
      selectSection: (id) => apply(builderRules.selectSection(get(), id)),
      addButton: (record) => {
        const { change, button } = builderRules.addButton(get(), record);
        apply(change);
        return button;
      },
      addSection: (record) => {
        const { change, section } = builderRules.addSection(get(), record);
        apply(change);
        return section;
      },
      updateButton: (id, patch) => apply(builderRules.updateButton(get(), id, patch)),
      updateSection: (id, patch) => apply(builderRules.updateSection(get(), id, patch)),
      moveButton: (id, x, y) => apply(builderRules.moveButton(get(), id, x, y)),
      moveSection: (id, x, y) => apply(builderRules.moveSection(get(), id, x, y)),
      resizeButton: (id, width, height) => apply(builderRules.resizeButton(get(), id, width, height)),
      resizeSection: (id, width, height) => apply(builderRules.resizeSection(get(), id, width, height)),
      duplicateButton: (id, count) => apply(builderRules.duplicateButton(get(), id, count)),
      duplicateSection: (id, count) => apply(builderRules.duplicateSection(get(), id, count)),
      deleteButton: (id) => apply(builderRules.deleteButton(get(), id)),
      deleteSection: (id) => apply(builderRules.deleteSection(get(), id)),
      bringButtonToFront: (id) => apply(builderRules.bringButtonToFront(get(), id)),
      bringSectionToFront: (id) => apply(builderRules.bringSectionToFront(get(), id)),
      markSaved: (time = nowIso()) => set({ isDirty: false, lastSavedAt: time }),
    };
  });
}
