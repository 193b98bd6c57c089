import { registerForAutomation } from "../framework";
import * as playlist from "./playlistStore";
import * as timeline from "./presentationTimeline";
import * as presentations from "./presentationsStore";
import { pageSequenceCursor, startPageSequence } from "./sequencedPlayback";

// End-to-end tests seed and inspect the two stores of every window under these names, and watch
// the playback timeline and the playlist window's sequence.
export function registerPresentationAutomation(): void {
  registerForAutomation("playlist", playlist);
  registerForAutomation("presentations", presentations);
  registerForAutomation("presentationPlayback", { ...timeline, sequenceCursor: pageSequenceCursor, startSequencedPlayback: startPageSequence });
}
