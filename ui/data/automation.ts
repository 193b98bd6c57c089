import { registerForAutomation } from "../framework";
import * as projects from "./projects";

// End-to-end tests reach the projects module under "projects".
export function registerProjectAutomation(): void {
  registerForAutomation("projects", projects);
}
