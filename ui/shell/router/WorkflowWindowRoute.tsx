import type { ReactNode } from "react";
import { useParams, useSearchParams } from "react-router-dom";
import { useI18n } from "../../i18n";
import { closeCurrentWorkflowWindow } from "../windows";
import { workflowWindowInputs, type WorkflowWindowInputs } from "./workflowWindowInputs";
import "./WorkflowWindowRoute.css";

export interface WorkflowWindowRouteProps {
  // Draws the workflow window page with the inputs read from its URL.
  renderPage: (inputs: WorkflowWindowInputs) => ReactNode;
}

function closeWindow(): void {
  closeCurrentWorkflowWindow().catch((error: unknown) => console.error("Could not close the workflow window:", error));
}

export function WorkflowWindowRoute({ renderPage }: WorkflowWindowRouteProps) {
  const { workflowId = "" } = useParams();
  const [query] = useSearchParams();
  const { t } = useI18n();
  if (workflowId === "") {
    return (
      <div className="workflow-window-missing">
        <div className="workflow-window-missing-card">
          <h1 className="workflow-window-missing-title">{t("workflowWindow.notFound")}</h1>
          <button type="button" className="korvi-button-primary workflow-window-missing-close" onClick={closeWindow}>
            {t("workflowWindow.closeWindow")}
          </button>
        </div>
      </div>
    );
  }
  return <>{renderPage(workflowWindowInputs(workflowId, query))}</>;
}
