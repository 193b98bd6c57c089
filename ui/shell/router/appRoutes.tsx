import { createBrowserRouter, Navigate, type RouteObject } from "react-router-dom";
import { NewProjectPage } from "../../data/NewProjectPage";
import { ProjectWorkspacePage } from "../../data/ProjectWorkspacePage";
import { VideoExportSettingsWindowPage } from "../../export/VideoExportSettingsWindowPage";
import { ClipEditorWindowPage } from "../../live-tagging/ClipEditorWindowPage";
import { MatrixWindowPage } from "../../live-tagging/MatrixWindowPage";
import { RegisterFeedWindowPage } from "../../live-tagging/RegisterFeedWindowPage";
import { VideoWindowPage } from "../../live-tagging/VideoWindowPage";
import { HomePage } from "../home";
import { LauncherPage } from "../launcher";
import { MainLayout } from "../layout/MainLayout";
import { PresentationsPage } from "../library/PresentationsPage";
import { ProjectsPage } from "../library/ProjectsPage";
import { SettingsPage } from "../settings/SettingsPage";
import { SupportPage } from "../support/SupportPage";
import { PlaylistWindowPage } from "../../presentations/PlaylistWindowPage";
import { PresentationModeWindowPage } from "../../presentations/PresentationModeWindowPage";
import { WorkflowWindowPage } from "../../workflows/WorkflowWindowPage";
import { WorkflowsPage } from "../../workflows/WorkflowsPage";
import { WorkflowWindowRoute } from "./WorkflowWindowRoute";
import { LegacyDashboardBuilderRedirect, LegacyProjectRedirect } from "./LegacyRedirects";

// Paths of earlier versions; each redirect replaces the history entry it was reached by.
const legacyRoutes: RouteObject[] = [
  { path: "/projects", element: <Navigate to="/korvi/projects" replace /> },
  { path: "/projects/new", element: <Navigate to="/korvi/projects/new" replace /> },
  { path: "/projects/workspace", element: <Navigate to="/korvi/projects/workspace" replace /> },
  { path: "/projects/:projectId", element: <LegacyProjectRedirect /> },
  { path: "/presentations", element: <Navigate to="/korvi/presentations" replace /> },
  { path: "/workflows", element: <Navigate to="/korvi/workflows" replace /> },
  { path: "/dashboard-builder", element: <LegacyDashboardBuilderRedirect /> },
  { path: "/settings", element: <Navigate to="/korvi/settings" replace /> },
  { path: "/support", element: <Navigate to="/korvi/support" replace /> },
];

// Every window loads this one table and shows the route of its own URL path; there is no
// catch-all, so an unknown path shows the router's error screen.
export const appRoutes: RouteObject[] = [
  { path: "/", element: <LauncherPage /> },
  { path: "/video-window/:sessionId", element: <VideoWindowPage /> },
  {
    path: "/korvi",
    element: <MainLayout />,
    children: [
      { index: true, element: <HomePage /> },
      { path: "projects", element: <ProjectsPage /> },
      { path: "projects/new", element: <NewProjectPage /> },
      // One page under two paths; the fixed segment wins over the project id.
      { path: "projects/workspace", element: <PresentationsPage /> },
      { path: "projects/:projectId", element: <ProjectWorkspacePage /> },
      { path: "presentations", element: <PresentationsPage /> },
      { path: "settings", element: <SettingsPage /> },
      { path: "support", element: <SupportPage /> },
      { path: "workflows", element: <WorkflowsPage /> },
      { path: "dashboard-builder", element: <WorkflowsPage /> },
    ],
  },
  // Without an id the route shows its not-found card.
  ...["/workflow-builder", "/workflow-builder/:workflowId"].map((path) => ({
    path,
    element: <WorkflowWindowRoute renderPage={(inputs) => <WorkflowWindowPage {...inputs} />} />,
  })),
  { path: "/register-feed", element: <RegisterFeedWindowPage /> },
  { path: "/matrix", element: <MatrixWindowPage /> },
  // Without an id in the path the page starts from the clip the opener stored.
  ...["/clip-editor", "/clip-editor/:clipId"].map((path) => ({ path, element: <ClipEditorWindowPage /> })),
  { path: "/playlist", element: <PlaylistWindowPage /> },
  { path: "/presentation-mode", element: <PresentationModeWindowPage /> },
  { path: "/video-export-settings", element: <VideoExportSettingsWindowPage /> },
  ...legacyRoutes,
];

// The router's later behaviour now, so that it does not warn in every window's console.
export const appRouterFuture = {
  v7_fetcherPersist: true,
  v7_normalizeFormMethod: true,
  v7_partialHydration: true,
  v7_relativeSplatPath: true,
  v7_skipActionErrorRevalidation: true,
} as const;

export const appRouterProviderFuture = { v7_startTransition: true } as const;

export function createAppRouter() {
  return createBrowserRouter(appRoutes, { future: appRouterFuture });
}
