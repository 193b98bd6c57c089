import { registerForAutomation } from "../framework";
import * as exportPages from "./index";

// End-to-end tests reach the export store and run functions of every page under "export".
export function registerExportAutomation(): void {
  registerForAutomation("export", exportPages);
}
