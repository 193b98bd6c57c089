export { AppRoot } from "./AppRoot";
export { appRoutes, createAppRouter } from "./appRoutes";
export { WorkflowWindowRoute, type WorkflowWindowRouteProps } from "./WorkflowWindowRoute";
export { workflowWindowInputs, type WorkflowWindowInputs } from "./workflowWindowInputs";
