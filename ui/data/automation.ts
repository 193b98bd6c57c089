import { registerForAutomation } from "../framework";
import * as projectRecords from "./projectRecordsArchive";
import * as projects from "./projects";

// End-to-end tests reach the projects module under "projects", and the records of the projects
// not open (with the stops that let a test kill the program mid-move) under "projectRecords".
export function registerProjectAutomation(): void {
  registerForAutomation("projects", projects);
  registerForAutomation("projectRecords", projectRecords);
}
