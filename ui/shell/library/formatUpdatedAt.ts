// A record time in the web view's own locale, whatever the interface language; a text that is no
// date is shown as stored.
export function formatUpdatedAt(iso: string, locales?: string | string[]): string {
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? iso : date.toLocaleString(locales);
}
