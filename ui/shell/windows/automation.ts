import { registerForAutomation } from "../../framework";
import * as windows from "./index";

// End-to-end tests reach the window operations of every page under "windows".
export function registerWindowAutomation(): void {
  registerForAutomation("windows", windows);
}
