export { ThemeProvider, type ThemeProviderProps } from "./ThemeProvider";
export { ThemeContext, type ThemeValue } from "./ThemeContext";
export { useTheme } from "./useTheme";
export { defaultTheme, isThemeName, type ThemeName } from "./themeName";
export { applyThemeToDocument, readStoredTheme, resolveTheme, themeChannelName } from "./themeRecord";
export { themeColors, themeRadii } from "./themeColors";
