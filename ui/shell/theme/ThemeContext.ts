import { createContext } from "react";
import type { ThemeName } from "./themeName";

export interface ThemeValue {
  theme: ThemeName;
  setTheme: (theme: ThemeName) => void;
}

export const ThemeContext = createContext<ThemeValue | null>(null);
