export type ThemeName = "dark" | "light";

export const defaultTheme: ThemeName = "dark";

export function isThemeName(value: unknown): value is ThemeName {
  return value === "dark" || value === "light";
}
