import type { CSSProperties } from "react";

// The dark theme's values, set on the launcher's root so that they hold under either theme.
export const launcherPalette = {
  "--korvi-color-action-primary": "#e85d26",
  "--korvi-color-action-primary-hover": "#f06f3b",
  "--korvi-color-border": "rgba(255, 255, 255, 0.1)",
  "--korvi-color-border-strong": "rgba(255, 255, 255, 0.18)",
  "--korvi-color-row-hover": "rgba(255, 255, 255, 0.07)",
  "--korvi-color-surface": "#111827",
  "--korvi-color-surface-elevated": "#172033",
  "--korvi-color-text-muted": "#64748b",
  "--korvi-color-text-primary": "#f8fafc",
  "--korvi-color-text-secondary": "#cbd5e1",
} as const satisfies Record<`--korvi-color-${string}`, string>;

export const launcherPaletteStyle = launcherPalette as unknown as CSSProperties;
