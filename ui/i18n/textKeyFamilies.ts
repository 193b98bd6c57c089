// Text keys that pages build at run time from a fixed prefix and a value. Pages build these keys
// with the functions below, and the table check reads the same lists, so a value added here is
// checked against both text tables.

export const themeTextValues = ["dark", "light"] as const;
export const inspectorTabTextValues = ["main", "style", "behavior", "layout"] as const;
export const clipColorTextValues = ["blue", "green", "red", "yellow", "purple"] as const;

export type ThemeTextValue = (typeof themeTextValues)[number];
export type InspectorTabTextValue = (typeof inspectorTabTextValues)[number];
export type ClipColorTextValue = (typeof clipColorTextValues)[number];

export interface TextKeyFamily {
  prefix: string;
  values: readonly string[];
}

export const textKeyFamilies: readonly TextKeyFamily[] = [
  { prefix: "settings.theme.", values: themeTextValues },
  { prefix: "builderInspector.tabs.", values: inspectorTabTextValues },
  { prefix: "clipColor.", values: clipColorTextValues },
];

export function themeTextKey(theme: ThemeTextValue): string {
  return `settings.theme.${theme}`;
}

export function inspectorTabTextKey(tab: InspectorTabTextValue): string {
  return `builderInspector.tabs.${tab}`;
}

export function clipColorTextKey(color: ClipColorTextValue): string {
  return `clipColor.${color}`;
}

export function textKeyFamilyKeys(): string[] {
  return textKeyFamilies.flatMap((family) => family.values.map((value) => family.prefix + value));
}
