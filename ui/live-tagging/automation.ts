import { registerForAutomation } from "../framework";
import * as playbackSync from "./playbackSync";
import * as registerFeedStore from "./registerFeedStore";
import * as runtimeDashboardController from "./runtimeDashboardController";
import * as runtimeShortcuts from "./runtimeShortcuts";

// End-to-end tests read and write the tagging records of any window under "liveTagging".
export function registerLiveTaggingAutomation(): void {
  registerForAutomation("liveTagging", { ...playbackSync, ...registerFeedStore, ...runtimeShortcuts, ...runtimeDashboardController });
}
