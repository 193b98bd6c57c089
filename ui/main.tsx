import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./assets/styles.css";
import { installAutomation } from "./framework";
import { AppRoot } from "./shell/router";
import { applyThemeToDocument, readStoredTheme } from "./shell/theme";
import { registerWindowAutomation } from "./shell/windows/automation";
import { registerDashboardAutomation } from "./workflows/automation";

installAutomation();
registerWindowAutomation();
registerDashboardAutomation();

// The first painted content already has the chosen theme.
applyThemeToDocument(readStoredTheme());

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <AppRoot />
    </StrictMode>,
  );
}
