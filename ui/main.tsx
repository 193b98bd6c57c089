import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./assets/styles.css";
import { registerProjectAutomation } from "./data/automation";
import { registerExportAutomation } from "./export/automation";
import { installAutomation } from "./framework";
import { registerPresentationAutomation } from "./presentations/automation";
import { AppRoot } from "./shell/router";
import { applyThemeToDocument, readStoredTheme } from "./shell/theme";
import { registerWindowAutomation } from "./shell/windows/automation";
import { registerLiveTaggingAutomation } from "./live-tagging/automation";
import { registerDashboardAutomation } from "./workflows/automation";

installAutomation();
registerWindowAutomation();
registerDashboardAutomation();
registerProjectAutomation();
registerLiveTaggingAutomation();
registerPresentationAutomation();
registerExportAutomation();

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
