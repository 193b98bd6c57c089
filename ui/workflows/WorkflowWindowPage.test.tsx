import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { I18nProvider } from "../i18n";
import type { BuilderDataLayer } from "./builderDataLayer";
import { sendBuilderCommand, subscribeBuilderSync, type BuilderCommand, type WorkflowSnapshotMessage } from "./builderSync";
import { fallbackDashboard } from "./dashboardElements";
import type { DashboardTemplateBundle } from "./dashboardRecords";
import { fixtureButton, fixtureTemplate } from "./testing/builderFixtures";
import { WorkflowWindowPage } from "./WorkflowWindowPage";

const bundleOf = (id: string, name: string): DashboardTemplateBundle => ({
  template: fixtureTemplate({ id, name }),
  sections: [],
  buttons: [fixtureButton({ id: `${id}-b`, templateId: id, name: "Pass" })],
});

// Loads answer when the test says so; saves succeed at once.
function dataLayer() {
  const loads = new Map<string, (bundle: DashboardTemplateBundle) => void>();
  const saved: string[] = [];
  const data: BuilderDataLayer = {
    loadDashboardTemplate: (id) => new Promise((resolve) => loads.set(id, resolve)),
    saveDashboardTemplate: async (template) => void saved.push(template.id),
    fallbackDashboard,
  };
  return { data, loads, saved };
}

let messages: WorkflowSnapshotMessage[] = [];
let unsubscribe: () => void = () => {};

beforeEach(() => {
  localStorage.clear();
  messages = [];
  unsubscribe = subscribeBuilderSync((message) => message.type === "snapshot" && messages.push(message));
});

afterEach(() => {
  unsubscribe();
  cleanup();
});

// Channel messages arrive as tasks.
const delivered = () => act(() => new Promise((resolve) => setTimeout(resolve, 40)));

async function command(value: BuilderCommand) {
  sendBuilderCommand(value);
  await delivered();
}

function renderWindow(workflowId: string, data: BuilderDataLayer, { creation = false, mode = "builder" as "builder" | "preview" } = {}) {
  return render(
    <I18nProvider>
      <WorkflowWindowPage workflowId={workflowId} initialMode={mode} isCreationMode={creation} projectId={creation ? "p1" : null} data={data} />
    </I18nProvider>,
  );
}

const lastOf = (workflowId: string) => messages.filter((message) => message.snapshot.workflowId === workflowId).at(-1)!;

describe("WorkflowWindowPage and the builder channel", () => {
  it("publishes a first snapshot before loading, and answers a save during loading with that moment's status", async () => {
    const { data, loads, saved } = dataLayer();
    renderWindow("w1", data);
    await delivered();
    expect(lastOf("w1").snapshot).toMatchObject({ template: null, buttons: [], saveStatus: "idle" });
    await command({ type: "save-now", workflowId: "w1", requestId: "r1" });
    expect(lastOf("w1")).toMatchObject({ replyTo: "r1", snapshot: { saveStatus: "idle", template: null } });
    expect(saved).toEqual([]);
    await command({ type: "restore-snapshot", workflowId: "w1", snapshot: lastOf("w1").snapshot });
    expect(saved).toEqual([]);
    await act(async () => loads.get("w1")!(bundleOf("w1", "Zone")));
    await delivered();
    expect(lastOf("w1").snapshot.template?.name).toBe("Zone");
  });

  it("obeys only its own workflow: a save of one window leaves the other", async () => {
    const first = dataLayer();
    const second = dataLayer();
    renderWindow("w1", first.data);
    renderWindow("w2", second.data);
    await act(async () => {
      first.loads.get("w1")!(bundleOf("w1", "Alpha"));
      second.loads.get("w2")!(bundleOf("w2", "Beta"));
    });
    await command({ type: "update-button", workflowId: "w2", buttonId: "nope", patch: { name: "x" } });
    await command({ type: "save-now", workflowId: "w1", requestId: "r1" });
    expect(first.saved).toEqual(["w1"]);
    expect(second.saved).toEqual([]);
    expect(lastOf("w1")).toMatchObject({ replyTo: "r1", snapshot: { saveStatus: "saved" } });
    expect(lastOf("w1").snapshot.lastSavedAt).not.toBeNull();
    // The unknown button changed nothing but left the other window with changes to save.
    const [savedChip, otherChip] = screen.getAllByRole("status").map((chip) => chip.textContent);
    expect(savedChip).toMatch(/^Saved /);
    expect(otherChip).toBe("Autosave pending");
  });

  it("saves waiting changes when the window closes", async () => {
    const { data, loads, saved } = dataLayer();
    renderWindow("w1", data);
    await act(async () => loads.get("w1")!(bundleOf("w1", "Zone")));
    window.dispatchEvent(new Event("pagehide"));
    await delivered();
    expect(saved).toEqual([]);
    await command({ type: "update-button", workflowId: "w1", buttonId: "w1-b", patch: { name: "Drive" } });
    window.dispatchEvent(new Event("pagehide"));
    await delivered();
    expect(saved).toEqual(["w1"]);
  });

  it("clears its canvas when its workflow is deleted, and a creation window ignores enter-preview", async () => {
    const { data, loads } = dataLayer();
    renderWindow("w1", data, { creation: true, mode: "preview" });
    await act(async () => loads.get("w1")!(bundleOf("w1", "Workflow 1")));
    expect(screen.getByTestId("builder-canvas-surface")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Edit" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Tag" })).toBeNull();
    await command({ type: "enter-preview", workflowId: "w1" });
    expect(screen.getByTestId("builder-canvas-surface")).toBeTruthy();
    await command({ type: "workflow-deleted", workflowId: "w1" });
    expect(screen.getByText("No workflow is loaded.")).toBeTruthy();
    expect(lastOf("w1").snapshot.template).toBeNull();
  });
});
