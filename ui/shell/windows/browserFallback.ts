// Outside the desktop program a window opener opens its route in a new browser tab instead.
export function openInBrowser(url: string): void {
  window.open(url, "_blank", "noopener,noreferrer");
}
