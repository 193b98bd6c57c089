import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./assets/styles.css";
import { installAutomation } from "./framework";
import { registerWindowAutomation } from "./shell/windows/automation";

installAutomation();
registerWindowAutomation();

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(<StrictMode />);
}
