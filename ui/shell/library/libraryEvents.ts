// In-page events: plain events on this window only, without payload, so that only listeners of
// the same window hear them.
export const projectsChangedEvent = "korvi:projects-changed";
export const presentationsChangedEvent = "korvi:presentations-changed";

export function announceInPage(type: string): void {
  window.dispatchEvent(new Event(type));
}
