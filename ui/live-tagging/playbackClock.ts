// The playback clock that the video window publishes.
export const playbackClockKey = "korvi.playbackClock";

export function clearPlaybackClock(): void {
  try {
    window.localStorage.removeItem(playbackClockKey);
  } catch {
    // Ignored: storage that cannot be changed keeps nothing new either.
  }
}
