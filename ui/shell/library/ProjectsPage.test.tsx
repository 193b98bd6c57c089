import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, useLocation } from "react-router-dom";
import { afterEach, describe, expect, it, vi } from "vitest";
import { deleteProject, listProjects, type Project } from "../../data/projects";
import { I18nProvider } from "../../i18n";
import { ProjectsPage } from "./ProjectsPage";

vi.mock("../../data/projects", () => ({ listProjects: vi.fn(), deleteProject: vi.fn() }));

const project = (id: string): Project => ({
  id,
  name: `Game ${id}`,
  videoPath: "/v.mp4",
  videoFilename: "v.mp4",
  videoDurationSeconds: null,
  dashboardTemplateId: null,
  createdAt: "2026-01-02T10:00:00.000Z",
  updatedAt: "2026-01-02T10:00:00.000Z",
});

let pathname = "";
function Probe() {
  pathname = useLocation().pathname;
  return null;
}

function renderPage() {
  render(
    <I18nProvider>
      <MemoryRouter initialEntries={["/korvi/projects"]}>
        <ProjectsPage />
        <Probe />
      </MemoryRouter>
    </I18nProvider>,
  );
}

const flush = () => act(async () => {
  for (let i = 0; i < 5; i++) await Promise.resolve();
});
const names = () => [...document.querySelectorAll(".library-row-name")].map((node) => node.textContent);

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
  localStorage.clear();
});

describe("ProjectsPage", () => {
  it("reads once, takes a deleted row out without reading again and announces the change", async () => {
    vi.mocked(listProjects).mockResolvedValue([project("a"), project("b")]);
    vi.mocked(deleteProject).mockResolvedValue();
    const changes = vi.fn();
    window.addEventListener("korvi:projects-changed", changes);
    renderPage();
    expect(screen.getByText("Loading projects...")).toBeTruthy();
    await flush();
    expect(names()).toEqual(["Game a", "Game b"]);

    fireEvent.click(document.querySelector('[data-project-id="a"]')!.querySelector(".library-button-danger")!);
    fireEvent.click(screen.getByText("Yes"));
    fireEvent.click(screen.getByText("Yes"));
    await flush();
    expect(deleteProject).toHaveBeenCalledTimes(1);
    expect(names()).toEqual(["Game b"]);
    expect(listProjects).toHaveBeenCalledTimes(1);
    expect(changes).toHaveBeenCalledTimes(1);
    window.removeEventListener("korvi:projects-changed", changes);

    fireEvent.click(screen.getByText("Open"));
    expect(pathname).toBe("/korvi/projects/b");
  });

  it("shows the load fallback for a technical error and the empty text", async () => {
    vi.mocked(listProjects).mockRejectedValue(new Error("plugin:sql|select failed"));
    renderPage();
    await flush();
    expect(screen.getByRole("alert").textContent).toBe("Could not load projects.");
    expect(screen.getByText("No projects yet. Create a project to start tagging.")).toBeTruthy();
  });
});
