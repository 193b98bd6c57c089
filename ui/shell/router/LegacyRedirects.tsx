import { Navigate, useLocation, useParams } from "react-router-dom";
import { legacyDashboardBuilderTarget, legacyProjectTarget } from "./legacyRedirectTargets";

export function LegacyProjectRedirect() {
  const { projectId = "" } = useParams();
  return <Navigate to={legacyProjectTarget(projectId)} replace />;
}

export function LegacyDashboardBuilderRedirect() {
  const { search } = useLocation();
  return <Navigate to={legacyDashboardBuilderTarget(search)} replace />;
}
