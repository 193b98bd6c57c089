import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router-dom";
import { afterEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { appRouterFuture, appRouterProviderFuture } from "../router/appRoutes";
import { writeUpdateStatus } from "../support/updateStatus";
import { ThemeProvider } from "../theme";
import { showMainWindow, subscribeAppNavigation } from "../windows";
import { MainLayout } from "./MainLayout";

vi.mock("../windows", () => ({
  showMainWindow: vi.fn(async () => {}),
  subscribeAppNavigation: vi.fn(() => () => {}),
}));

function renderFrame(path: string) {
  const router = createMemoryRouter(
    [{ path: "/korvi", element: <MainLayout />, children: [{ path: "*", element: <p>child page</p> }] }],
    { initialEntries: [path], future: appRouterFuture },
  );
  render(
    <ThemeProvider>
      <I18nProvider>
        <RouterProvider router={router} future={appRouterProviderFuture} />
      </I18nProvider>
    </ThemeProvider>,
  );
  return router;
}

function activeLinks(): string[] {
  return screen.queryAllByRole("link", { current: "page" }).map((link) => link.textContent ?? "");
}

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
  localStorage.clear();
  document.documentElement.removeAttribute("data-theme");
});

describe("MainLayout", () => {
  it("lists the five items, then support, and marks the current one", () => {
    renderFrame("/korvi/settings");
    expect(screen.getAllByRole("link").map((link) => link.textContent)).toEqual([
      "Home",
      "Projects",
      "Workflows",
      "Presentations",
      "Settings",
      "Support",
    ]);
    expect(activeLinks()).toEqual(["Settings"]);
    expect(screen.getByText("child page")).toBeTruthy();
  });

  it("shows main and follows navigation requests as new history entries", () => {
    const router = renderFrame("/korvi/support");
    expect(activeLinks()).toEqual(["Support"]);
    expect(showMainWindow).toHaveBeenCalled();
    const follow = vi.mocked(subscribeAppNavigation).mock.calls[0][0];
    act(() => follow("/korvi/workflows?workflowId=w1&edit=1700000000000"));
    expect(router.state.location.pathname).toBe("/korvi/workflows");
    expect(router.state.location.search).toBe("?workflowId=w1&edit=1700000000000");
    expect(router.state.historyAction).toBe("PUSH");
    expect(activeLinks()).toEqual(["Workflows"]);
  });

  it("switches the language and the theme, marking the selected buttons", () => {
    renderFrame("/korvi");
    expect(activeLinks()).toEqual(["Home"]);
    fireEvent.click(screen.getByRole("button", { name: "RU" }));
    expect(screen.getAllByRole("link").map((link) => link.textContent)).toEqual([
      "Главная",
      "Проекты",
      "Воркфлоу",
      "Презентации",
      "Настройки",
      "Поддержка",
    ]);
    expect(screen.getByRole("button", { name: "RU" }).getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(screen.getByRole("button", { name: "СВЕТЛАЯ" }));
    expect(document.documentElement.dataset.theme).toBe("light");
    expect(localStorage.getItem("korvi.theme")).toBe("light");
    expect(screen.getByRole("button", { name: "СВЕТЛАЯ" }).getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByRole("button", { name: "ТЁМНАЯ" }).getAttribute("aria-pressed")).toBe("false");
  });

  it("shows the update dot on the support link only while an update is available", () => {
    renderFrame("/korvi");
    expect(screen.queryByRole("img", { name: "Update available" })).toBeNull();
    act(() => writeUpdateStatus("available"));
    expect(screen.getByRole("link", { name: /Support/ }).contains(screen.getByRole("img", { name: "Update available" }))).toBe(true);
    act(() => writeUpdateStatus("no_update"));
    expect(screen.queryByRole("img", { name: "Update available" })).toBeNull();
  });
});
