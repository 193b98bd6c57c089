// What the builder takes from the dashboard data layer, in one place, so that the store can be
// given a fake in tests and the window the real module.
import { loadDashboardTemplate, saveDashboardTemplate } from "./dashboardData";
import { fallbackDashboard } from "./dashboardElements";
import type {
  DashboardButton,
  DashboardSection,
  DashboardTemplate,
  DashboardTemplateBundle,
  UnsavedDashboardButton,
  UnsavedDashboardSection,
} from "./dashboardRecords";

export type { DashboardButton, DashboardSection, DashboardTemplate, DashboardTemplateBundle };
export type UnsavedButton = UnsavedDashboardButton;
export type UnsavedSection = UnsavedDashboardSection;

export interface BuilderDataLayer {
  loadDashboardTemplate: (templateId: string) => Promise<DashboardTemplateBundle>;
  saveDashboardTemplate: (
    template: DashboardTemplate,
    buttons: DashboardButton[],
    sections: DashboardSection[],
  ) => Promise<void>;
  fallbackDashboard: () => DashboardTemplateBundle;
}

export const dashboardDataLayer: BuilderDataLayer = {
  loadDashboardTemplate,
  saveDashboardTemplate,
  fallbackDashboard,
};

export { makeButtonAt, makeSection, snapToGrid } from "./dashboardElements";
export { isReservedPlaybackKey } from "../live-tagging/playbackSync";
