import { act, cleanup, render, screen } from "@testing-library/react";
import { createMemoryRouter, matchRoutes, RouterProvider, type RouteObject } from "react-router-dom";
import { afterEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { ThemeProvider } from "../theme";
import { appRouterFuture, appRouterProviderFuture, appRoutes } from "./appRoutes";
import { legacyDashboardBuilderTarget, legacyProjectTarget } from "./legacyRedirectTargets";

vi.mock("../windows", () => ({
  showMainWindow: vi.fn(async () => {}),
  subscribeAppNavigation: vi.fn(() => () => {}),
}));

function renderAt(path: string) {
  const router = createMemoryRouter(appRoutes, {
    initialEntries: ["/korvi", path],
    initialIndex: 1,
    future: appRouterFuture,
  });
  render(
    <ThemeProvider>
      <I18nProvider>
        <RouterProvider router={router} future={appRouterProviderFuture} />
      </I18nProvider>
    </ThemeProvider>,
  );
  return router;
}

function matchedPaths(path: string): string[] | null {
  return matchRoutes(appRoutes, path)?.map((match) => (match.route as RouteObject).path ?? "") ?? null;
}

afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe("route matching", () => {
  it.each<[string, string[] | null]>([
    ["/korvi/settings", ["/korvi", "settings"]],
    ["/KORVI/Settings/", ["/korvi", "settings"]],
    ["/korvi/support", ["/korvi", "support"]],
    ["/korvi", ["/korvi", ""]],
    ["/korvi/projects", ["/korvi", "projects"]],
    ["/korvi/projects/new", ["/korvi", "projects/new"]],
    ["/korvi/projects/workspace", ["/korvi", "projects/workspace"]],
    ["/korvi/projects/p-1", ["/korvi", "projects/:projectId"]],
    ["/korvi/presentations", ["/korvi", "presentations"]],
    ["/projects/new", ["/projects/new"]],
    ["/projects/workspace", ["/projects/workspace"]],
    ["/projects/p-1", ["/projects/:projectId"]],
    ["/projects/a/b", null],
    ["/korvi/settings/extra", null],
    ["/video-export-settings", ["/video-export-settings"]],
    ["/nowhere", null],
  ])("%s matches %j", (path, expected) => {
    expect(matchedPaths(path)).toEqual(expected);
  });

  it("gives parameters percent-decoded", () => {
    expect(matchRoutes(appRoutes, "/projects/team%20a%2Fb")?.[0].params.projectId).toBe("team a/b");
  });
});

describe("legacy redirects", () => {
  it.each([
    ["/settings", "/korvi/settings", ""],
    ["/support", "/korvi/support", ""],
    ["/SETTINGS/", "/korvi/settings", ""],
    ["/workflows?workflowId=w1", "/korvi/workflows", ""],
    ["/projects?x=1", "/korvi/projects", ""],
    ["/projects/new", "/korvi/projects/new", ""],
    ["/projects/workspace", "/korvi/projects/workspace", ""],
    ["/presentations", "/korvi/presentations", ""],
    ["/projects/team%20a%2Fb", "/korvi/projects/team%20a%2Fb", ""],
    ["/dashboard-builder?workflowId=w1&edit=5", "/korvi/dashboard-builder", "?workflowId=w1&edit=5"],
  ])("%s becomes %s%s, replacing the entry", (from, pathname, search) => {
    // The targets' pages are not all in the table yet; their error screens are beside the point.
    vi.spyOn(console, "error").mockImplementation(() => {});
    const router = renderAt(from);
    expect(router.state.location.pathname).toBe(pathname);
    expect(router.state.location.search).toBe(search);
    act(() => {
      void router.navigate(-1);
    });
    expect(router.state.location.pathname).toBe("/korvi");
    vi.restoreAllMocks();
  });

  it("builds the computed targets", () => {
    expect(legacyProjectTarget("a b/c?")).toBe("/korvi/projects/a%20b%2Fc%3F");
    expect(legacyDashboardBuilderTarget("?a=1")).toBe("/korvi/dashboard-builder?a=1");
    expect(legacyDashboardBuilderTarget("")).toBe("/korvi/dashboard-builder");
  });
});

describe("pages", () => {
  it("shows the settings page inside the frame for the settings path in capitals with a slash", () => {
    renderAt("/KORVI/SETTINGS/");
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Settings");
    expect(screen.getByRole("navigation")).toBeTruthy();
  });

  it("shows the router's error screen with 404 for an unknown path", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(console, "warn").mockImplementation(() => {});
    renderAt("/nowhere");
    expect(document.body.textContent).toContain("404 Not Found");
    vi.restoreAllMocks();
  });
});
