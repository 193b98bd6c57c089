import { registerForAutomation } from "../framework";
import * as playlist from "./playlistStore";
import * as presentations from "./presentationsStore";

// End-to-end tests seed and inspect the two stores of every window under these names.
export function registerPresentationAutomation(): void {
  registerForAutomation("playlist", playlist);
  registerForAutomation("presentations", presentations);
}
