import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { MemoryRouter, useLocation } from "react-router-dom";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deleteProject, listProjects, type Project } from "../../data/projects";
import { I18nProvider, useI18n } from "../../i18n";
import { listDashboardTemplates } from "../../workflows/dashboardData";
import type { DashboardTemplate } from "../../workflows/dashboardRecords";
import { openWorkflowWindow } from "../windows";
import { HomePage } from "./HomePage";

vi.mock("../../data/projects", () => ({ listProjects: vi.fn(), deleteProject: vi.fn() }));
vi.mock("../../workflows/dashboardData", () => ({ listDashboardTemplates: vi.fn(), workflowsChangedEvent: "korvi:workflows-changed" }));
vi.mock("../windows", () => ({ openWorkflowWindow: vi.fn(async () => {}) }));

function project(id: string, patch: Partial<Project> = {}): Project {
  return {
    id,
    name: `Game ${id}`,
    videoPath: `/videos/${id}.mp4`,
    videoFilename: `${id}.mp4`,
    videoDurationSeconds: null,
    dashboardTemplateId: "w1",
    createdAt: "2026-01-02T10:00:00.000Z",
    updatedAt: "2026-01-02T10:00:00.000Z",
    ...patch,
  };
}

function workflow(id: string, sport = "Basketball"): DashboardTemplate {
  return { id, name: `Workflow ${id}`, sport } as DashboardTemplate;
}

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

let location = "";
function LocationProbe() {
  const here = useLocation();
  location = here.pathname + here.search;
  return null;
}

let switchLanguage: (language: "en" | "ru") => void = () => {};
function LanguageHandle() {
  switchLanguage = useI18n().setLanguage;
  return null;
}

function renderHome() {
  return render(
    <I18nProvider>
      <LanguageHandle />
      <MemoryRouter initialEntries={["/korvi"]}>
        <HomePage />
        <LocationProbe />
      </MemoryRouter>
    </I18nProvider>,
  );
}

async function flush() {
  await act(async () => {
    for (let i = 0; i < 5; i++) await Promise.resolve();
  });
}

const projectNames = () => [...document.querySelectorAll(".library-row-name")].map((node) => node.textContent);

beforeEach(() => {
  vi.mocked(listProjects).mockReset();
  vi.mocked(listDashboardTemplates).mockReset();
  vi.mocked(deleteProject).mockReset();
  vi.mocked(openWorkflowWindow).mockClear();
});

afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe("HomePage", () => {
  it("shows the empty texts with the count line in the plural, and one project in the plural too", async () => {
    vi.mocked(listProjects).mockResolvedValue([]);
    vi.mocked(listDashboardTemplates).mockResolvedValue([]);
    renderHome();
    expect(screen.getAllByText("Loading...")).toHaveLength(2);
    expect(screen.getByText("0 local projects")).toBeTruthy();
    await flush();
    expect(screen.getByText("No projects yet. Create one from Quick actions.")).toBeTruthy();
    expect(screen.getByText("No workflows yet.")).toBeTruthy();

    vi.mocked(listProjects).mockResolvedValue([project("a", { videoFilename: "" })]);
    act(() => void window.dispatchEvent(new Event("korvi:projects-changed")));
    // The count stays on the rows held while the reload runs.
    expect(screen.getAllByText("Loading...")).toHaveLength(2);
    await flush();
    expect(screen.getByText("1 local projects")).toBeTruthy();
    expect(screen.getByText("No video")).toBeTruthy();
    expect(screen.getByText(`Updated ${new Date("2026-01-02T10:00:00.000Z").toLocaleString()}`)).toBeTruthy();
  });

  it("reads both lists again when the language changes, and counts in the new language", async () => {
    vi.mocked(listProjects).mockResolvedValue([project("a")]);
    vi.mocked(listDashboardTemplates).mockResolvedValue([]);
    renderHome();
    await flush();
    act(() => switchLanguage("ru"));
    expect(screen.getAllByText("Загрузка...")).toHaveLength(2);
    await flush();
    expect(listProjects).toHaveBeenCalledTimes(2);
    expect(listDashboardTemplates).toHaveBeenCalledTimes(2);
    expect(screen.getByText("Локальных проектов: 1")).toBeTruthy();
  });

  it("lists five workflows with their sport; a click navigates with workflowId and edit, then opens the builder", async () => {
    vi.mocked(listProjects).mockResolvedValue([]);
    vi.mocked(listDashboardTemplates).mockResolvedValue(["1", "2", "3", "4", "5", "6", "7"].map((id) => workflow(id, `Sport ${id}`)));
    renderHome();
    await flush();
    const rows = [...document.querySelectorAll<HTMLButtonElement>(".home-workflow")];
    expect(rows.map((row) => row.textContent)).toEqual(["1", "2", "3", "4", "5"].map((id) => `Workflow ${id}Sport ${id}`));

    const now = vi.spyOn(Date, "now").mockReturnValue(1000);
    fireEvent.click(rows[1]);
    expect(location).toBe("/korvi/workflows?workflowId=2&edit=1000");
    expect(openWorkflowWindow).toHaveBeenCalledWith("2");
    now.mockReturnValue(2000);
    fireEvent.click(rows[1]);
    expect(location).toBe("/korvi/workflows?workflowId=2&edit=2000");
    now.mockRestore();
  });

  // Regression: each load wrote its answer when it came, so an older answer that came last put
  // back a project deleted in between, and Open then said the project could not be found.
  it("lets only the newest load write its lists, error and loading flag", async () => {
    const first = deferred<Project[]>();
    const second = deferred<Project[]>();
    vi.mocked(listProjects).mockReturnValueOnce(first.promise).mockReturnValueOnce(second.promise);
    vi.mocked(listDashboardTemplates).mockResolvedValue([]);
    renderHome();
    act(() => void window.dispatchEvent(new Event("korvi:workflows-changed")));

    second.resolve([project("b")]);
    await flush();
    expect(projectNames()).toEqual(["Game b"]);
    first.resolve([project("p"), project("b")]);
    await flush();
    expect(projectNames()).toEqual(["Game b"]);

    // An older failure after a newer success shows no banner and keeps the rows.
    const third = deferred<Project[]>();
    const fourth = deferred<Project[]>();
    vi.mocked(listProjects).mockReturnValueOnce(third.promise).mockReturnValueOnce(fourth.promise);
    act(() => void window.dispatchEvent(new Event("korvi:projects-changed")));
    act(() => void window.dispatchEvent(new Event("korvi:projects-changed")));
    fourth.resolve([project("b")]);
    await flush();
    expect(screen.queryByText("Loading...")).toBeNull();
    third.reject(new Error("database is locked"));
    await flush();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(projectNames()).toEqual(["Game b"]);
  });

  // Regression: a second Yes while the dialog waited for the first deletion deleted again.
  it("keeps the dialog up while only that row reads Deleting..., and ignores a second Yes", async () => {
    vi.mocked(listProjects).mockResolvedValue([project("a"), project("b")]);
    vi.mocked(listDashboardTemplates).mockResolvedValue([]);
    const deletion = deferred<void>();
    vi.mocked(deleteProject).mockReturnValue(deletion.promise);
    const changes = vi.fn();
    window.addEventListener("korvi:projects-changed", changes);
    renderHome();
    await flush();

    const rowA = document.querySelector<HTMLElement>('[data-project-id="a"]')!;
    const rowB = document.querySelector<HTMLElement>('[data-project-id="b"]')!;
    fireEvent.click(within(rowA).getByText("Delete"));
    const dialog = screen.getByRole("dialog");
    expect(within(dialog).getByText("Delete project?")).toBeTruthy();
    expect(within(dialog).getByText("This action cannot be undone.")).toBeTruthy();
    fireEvent.click(within(dialog).getByText("Yes"));
    fireEvent.click(within(dialog).getByText("Yes"));
    expect(deleteProject).toHaveBeenCalledTimes(1);
    expect(deleteProject).toHaveBeenCalledWith("a");
    expect(within(rowA).getByText("Deleting...").closest("button")!.disabled).toBe(true);
    expect(within(rowB).getByText("Delete").closest("button")!.disabled).toBe(false);
    expect(screen.getByRole("dialog")).toBeTruthy();

    vi.mocked(listProjects).mockResolvedValue([project("b")]);
    deletion.resolve();
    await flush();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(changes).toHaveBeenCalledTimes(1);
    const event = changes.mock.calls[0][0] as Event;
    expect([event.constructor, event.bubbles, event.cancelable]).toEqual([Event, false, false]);
    expect(listProjects).toHaveBeenCalledTimes(2);
    expect(projectNames()).toEqual(["Game b"]);
    window.removeEventListener("korvi:projects-changed", changes);
  });

  it("shows a failed deletion through the user-facing rule and keeps the row", async () => {
    vi.mocked(listProjects).mockResolvedValue([project("a")]);
    vi.mocked(listDashboardTemplates).mockResolvedValue([]);
    vi.mocked(deleteProject).mockRejectedValue("Command delete_project_transaction failed");
    renderHome();
    await flush();
    fireEvent.click(screen.getByText("Delete"));
    fireEvent.click(screen.getByText("Yes"));
    await flush();
    expect(screen.getByRole("alert").textContent).toBe("Could not delete the project.");
    expect(projectNames()).toEqual(["Game a"]);
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
