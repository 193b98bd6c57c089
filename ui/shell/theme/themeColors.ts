// The theme's colours and panel radius by role, as token references: pages that set a colour in
// their own styles use these and so follow the theme without reading it.
export const themeColors = {
  background: "var(--korvi-color-background)",
  surface: "var(--korvi-color-surface)",
  surfaceElevated: "var(--korvi-color-surface-elevated)",
  textPrimary: "var(--korvi-color-text-primary)",
  textSecondary: "var(--korvi-color-text-secondary)",
  textMuted: "var(--korvi-color-text-muted)",
  border: "var(--korvi-color-border)",
  borderStrong: "var(--korvi-color-border-strong)",
  actionPrimary: "var(--korvi-color-action-primary)",
  actionPrimaryHover: "var(--korvi-color-action-primary-hover)",
  actionPrimaryActive: "var(--korvi-color-action-primary-active)",
  success: "var(--korvi-color-success)",
  warning: "var(--korvi-color-warning)",
  danger: "var(--korvi-color-danger)",
  rowHover: "var(--korvi-color-row-hover)",
  rowSelected: "var(--korvi-color-row-selected)",
  rowActive: "var(--korvi-color-row-active)",
} as const;

export const themeRadii = {
  sm: "var(--korvi-radius-sm)",
  md: "var(--korvi-radius-md)",
  lg: "var(--korvi-radius-lg)",
} as const;
