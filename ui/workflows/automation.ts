import { registerForAutomation } from "../framework";
import * as dashboardData from "./dashboardData";
import * as dashboardElements from "./dashboardElements";

// No page of the main window makes workflows by itself; end-to-end tests do, under "dashboards".
export function registerDashboardAutomation(): void {
  registerForAutomation("dashboards", { ...dashboardData, ...dashboardElements });
}
