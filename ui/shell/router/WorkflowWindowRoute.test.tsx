import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router-dom";
import { afterEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { appRouterFuture, appRouterProviderFuture } from "./appRoutes";
import { WorkflowWindowRoute } from "./WorkflowWindowRoute";
import type { WorkflowWindowInputs } from "./workflowWindowInputs";
import { closeCurrentWorkflowWindow } from "../windows";

vi.mock("../windows", () => ({ closeCurrentWorkflowWindow: vi.fn(async () => {}) }));

function inputsAt(path: string, routePath = "/workflow-builder/:workflowId"): WorkflowWindowInputs | null {
  let seen: WorkflowWindowInputs | null = null;
  const renderPage = (inputs: WorkflowWindowInputs) => {
    seen = inputs;
    return <p>page</p>;
  };
  const router = createMemoryRouter(
    [{ path: routePath, element: <WorkflowWindowRoute renderPage={renderPage} /> }],
    { initialEntries: [path], future: appRouterFuture },
  );
  render(
    <I18nProvider>
      <RouterProvider router={router} future={appRouterProviderFuture} />
    </I18nProvider>,
  );
  return seen;
}

afterEach(cleanup);

describe("WorkflowWindowRoute", () => {
  it.each<[string, WorkflowWindowInputs]>([
    [
      "/workflow-builder/w%201?mode=preview&projectId=p1&creationMode=1",
      { workflowId: "w 1", initialMode: "preview", projectId: "p1", isCreationMode: true },
    ],
    [
      "/workflow-builder/w1?mode=Preview&creationMode=true",
      { workflowId: "w1", initialMode: "builder", projectId: null, isCreationMode: false },
    ],
    ["/workflow-builder/w1", { workflowId: "w1", initialMode: "builder", projectId: null, isCreationMode: false }],
    ["/Workflow-Builder/w1/?projectId=", { workflowId: "w1", initialMode: "builder", projectId: "", isCreationMode: false }],
  ])("%s gives %j", (path, expected) => {
    expect(inputsAt(path)).toEqual(expected);
  });

  it("shows the not-found card with a close button when the id is empty", () => {
    const router = createMemoryRouter(
      [{ path: "/workflow-builder/*", element: <WorkflowWindowRoute renderPage={() => null} /> }],
      { initialEntries: ["/workflow-builder/"], future: appRouterFuture },
    );
    render(
      <I18nProvider>
        <RouterProvider router={router} future={appRouterProviderFuture} />
      </I18nProvider>,
    );
    expect(screen.getByRole("heading").textContent).toBe("Workflow not found");
    fireEvent.click(screen.getByRole("button", { name: "Close window" }));
    expect(closeCurrentWorkflowWindow).toHaveBeenCalledTimes(1);
  });
});
