// The active tagging session of the register feed.
export const activeSessionKey = "korvi.registerFeed.activeSession";

export function clearActiveSession(): void {
  try {
    window.localStorage.removeItem(activeSessionKey);
  } catch {
    // Ignored: storage that cannot be changed keeps nothing new either.
  }
}
