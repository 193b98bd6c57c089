import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router-dom";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../i18n";
import { readActiveSession, readRegisterFeed, writeRegisterFeed, type RegisterItem } from "../live-tagging/registerFeedStore";
import { readLatestSeekCommand } from "../live-tagging/playbackSync";
import { installFakeDesktop, settle, type FakeDesktop } from "../shell/windows/testing/fakeDesktop";
import { NewProjectPage } from "./NewProjectPage";
import { ProjectWorkspacePage } from "./ProjectWorkspacePage";
import { createProject, loadProject, type Project } from "./projects";
import { pickProjectVideo } from "./projectVideo";
import { listWorkflowTemplateOptions, loadProjectWorkflow } from "./projectWorkflowOptions";

vi.mock("./projects", () => ({
  createProject: vi.fn(),
  loadProject: vi.fn(),
  setProjectWorkflow: vi.fn(),
  deleteProject: vi.fn(),
}));
vi.mock("./projectRecordsArchive", () => ({ moveProjectRecordsBack: vi.fn(async () => []), moveInactiveProjectsOut: vi.fn(async () => {}) }));
vi.mock("./projectWorkflowOptions", () => ({ listWorkflowTemplateOptions: vi.fn(), loadProjectWorkflow: vi.fn() }));
vi.mock("./projectVideo", async (original) => ({
  ...(await original<typeof import("./projectVideo")>()),
  pickProjectVideo: vi.fn(),
}));

const created: Project = {
  id: "p1",
  name: "Game vs. Falcons",
  videoPath: "/media/GAME01.MP4",
  videoFilename: "GAME01.MP4",
  videoDurationSeconds: null,
  dashboardTemplateId: "w1",
  createdAt: "2026-01-02T10:00:00.000Z",
  updatedAt: "2026-01-02T10:00:00.000Z",
};

let pathname = "";
function LocationProbe() {
  pathname = useLocation().pathname;
  return null;
}

function renderPages() {
  render(
    <I18nProvider>
      <MemoryRouter initialEntries={["/korvi/projects/new"]}>
        <Routes>
          <Route path="/korvi/projects/new" element={<NewProjectPage />} />
          <Route path="/korvi/projects/:projectId" element={<ProjectWorkspacePage />} />
        </Routes>
        <LocationProbe />
      </MemoryRouter>
    </I18nProvider>,
  );
}

async function settled() {
  await act(() => settle(40));
}

async function fillAndCreate() {
  renderPages();
  await settled();
  fireEvent.change(document.getElementById("project-name")!, { target: { value: "  Game vs. Falcons " } });
  fireEvent.click(screen.getByText("Choose video"));
  await settled();
  fireEvent.change(document.getElementById("dashboard-template")!, { target: { value: "w1" } });
  fireEvent.click(screen.getByText("Create project"));
  await settled();
}

const closes = (desktop: FakeDesktop) =>
  desktop.calls.filter((call) => call.cmd === "plugin:window|close").map((call) => call.args.label);
const creations = (desktop: FakeDesktop) =>
  desktop.calls
    .filter((call) => call.cmd === "plugin:webview|create_webview_window")
    .map((call) => (call.args.options as { label: string }).label.replace(/^video-window-.*/, "video-window"));

let desktop: FakeDesktop;
beforeEach(() => {
  desktop = installFakeDesktop();
  desktop.addWindow("main");
  vi.mocked(createProject).mockResolvedValue(created);
  vi.mocked(loadProject).mockResolvedValue(created);
  vi.mocked(listWorkflowTemplateOptions).mockResolvedValue([{ id: "w1", name: "Zone", sport: "Basketball" }]);
  vi.mocked(loadProjectWorkflow).mockResolvedValue({ id: "w1", name: "Zone", sport: "Basketball", width: 1200, height: 800 });
  vi.mocked(pickProjectVideo).mockResolvedValue({ path: "/media/GAME01.MP4", filename: "GAME01.MP4" });
});

afterEach(() => {
  cleanup();
  desktop.uninstall();
  localStorage.clear();
  vi.clearAllMocks();
});

describe("NewProjectPage", () => {
  it("keeps the submit disabled until name, video and workflow are there; a cancelled dialog keeps the pick", async () => {
    renderPages();
    await settled();
    const submit = screen.getByText("Create project").closest("button")!;
    const box = screen.getByTestId("project-video-box");
    expect(box.style.visibility).toBe("hidden");
    expect(screen.getByText("Choose a source video to create the project.")).toBeTruthy();
    expect(screen.getByText("Select an existing workflow to create the project.")).toBeTruthy();

    fireEvent.change(document.getElementById("project-name")!, { target: { value: "   " } });
    fireEvent.click(screen.getByText("Choose video"));
    await settled();
    vi.mocked(pickProjectVideo).mockResolvedValueOnce(null);
    fireEvent.click(screen.getByText("Choose video"));
    await settled();
    expect(box.style.visibility).toBe("visible");
    expect(box.title).toBe("GAME01.MP4");
    expect(box.textContent).toBe("📹 Видео выбраноGAME01.MP4");
    fireEvent.change(document.getElementById("dashboard-template")!, { target: { value: "w1" } });
    expect(submit.disabled).toBe(true);
    fireEvent.change(document.getElementById("project-name")!, { target: { value: "A" } });
    expect(submit.disabled).toBe(false);
  });

  it("tells to make a workflow first when there is none", async () => {
    vi.mocked(listWorkflowTemplateOptions).mockResolvedValue([]);
    renderPages();
    expect(screen.getByText("Loading templates...")).toBeTruthy();
    await settled();
    const select = document.getElementById("dashboard-template") as HTMLSelectElement;
    expect(select.disabled).toBe(true);
    expect(select.options[0].textContent).toBe("Select an existing workflow");
    expect(screen.getByText("Create a workflow first in the Workflows tab.")).toBeTruthy();
  });

  it("creates the project with a fresh session and feed, moves to the workspace and opens the workstation", async () => {
    writeRegisterFeed([{ id: "old", sequence: 1 } as RegisterItem], "old", [], [], "p1");
    for (const label of ["workflow-window-w1", "video-window-s0", "register-feed-window", "matrix-window", "playlist-window"]) {
      desktop.addWindow(label);
    }
    await fillAndCreate();
    expect(createProject).toHaveBeenCalledWith({
      name: "  Game vs. Falcons ",
      videoPath: "/media/GAME01.MP4",
      videoFilename: "GAME01.MP4",
      videoDurationSeconds: null,
      dashboardTemplateId: "w1",
    });
    expect(readActiveSession()).toMatchObject({ projectId: "p1", workflowId: "w1", lastVideoTimestampSeconds: 0 });
    expect(readRegisterFeed("p1").items).toEqual([]);
    expect(pathname).toBe("/korvi/projects/p1");
    expect(closes(desktop)).toEqual(["workflow-window-w1", "video-window-s0", "register-feed-window", "matrix-window", "playlist-window"]);
    expect(creations(desktop)).toEqual(["video-window", "register-feed-window", "workflow-window-w1"]);
    expect(desktop.windows.get("workflow-window-w1")!.url).toBe("/workflow-builder/w1?mode=preview&projectId=p1");
    expect(readLatestSeekCommand()).toMatchObject({ timestampSeconds: 0, playAfterSeek: false });
    expect(desktop.windows.get("main")!.minimized).toBe(true);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("shows a failure before the move on the page with the creation fallback", async () => {
    vi.mocked(createProject).mockRejectedValue(new Error("plugin:sql|execute failed"));
    await fillAndCreate();
    expect(pathname).toBe("/korvi/projects/new");
    expect(screen.getByRole("alert").textContent).toBe("Could not create the project.");
    expect(screen.getByText("Create project")).toBeTruthy();
  });

  // Regression: once the main window had moved to the workspace, a window that failed to open
  // was reported on the page that had gone: the coach saw the workspace, no video and no message.
  it("shows a workstation failure after the move in the workspace, and Continue Analysis retries", async () => {
    desktop.failCreation("register-feed-window", "a window with label `register-feed-window` already exists");
    await fillAndCreate();
    expect(pathname).toBe("/korvi/projects/p1");
    expect(screen.getByRole("alert").textContent).toBe("Could not open the workstation windows.");
    expect(desktop.windows.get("main")!.minimized).toBe(false);

    // An empty failure text lets the creation succeed.
    desktop.failCreation("register-feed-window", "");
    fireEvent.click(screen.getByText("Continue Analysis"));
    await settled();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(desktop.windows.has("register-feed-window")).toBe(true);
    expect(desktop.windows.get("main")!.minimized).toBe(true);
  });
});
