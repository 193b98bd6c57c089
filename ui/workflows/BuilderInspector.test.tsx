import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../i18n";
import { BuilderInspector } from "./BuilderInspector";
import type { BuilderCommand, WorkflowSnapshot } from "./builderSync";
import type { DashboardButton } from "./dashboardRecords";
import { fixtureButton, fixtureTemplate } from "./testing/builderFixtures";

function snapshotWith(button: DashboardButton, others: DashboardButton[] = []): WorkflowSnapshot {
  return {
    workflowId: "w1",
    template: fixtureTemplate(),
    sections: [],
    buttons: [button, ...others],
    selectedItem: { kind: "button", id: button.id },
    selectedButtonId: button.id,
    saveStatus: "idle",
    lastSavedAt: null,
    error: null,
    lastUpdatedAt: "t",
  };
}

// The inspector with a workflow window that applies every patch and publishes again.
function renderInspector(button: DashboardButton, others: DashboardButton[] = []) {
  const sent: Partial<DashboardButton>[] = [];
  let snapshot = snapshotWith(button, others);
  const view = () => (
    <I18nProvider>
      <BuilderInspector snapshot={snapshot} buttonOnly send={send} />
    </I18nProvider>
  );
  function send(command: BuilderCommand) {
    if (command.type !== "update-button") return;
    sent.push(command.patch);
    snapshot = {
      ...snapshot,
      buttons: snapshot.buttons.map((item) => (item.id === command.buttonId ? { ...item, ...command.patch } : item)),
    };
    queueMicrotask(() => rendered.rerender(view()));
  }
  const rendered = render(view());
  return {
    sent,
    show: (id: string) => {
      snapshot = { ...snapshot, selectedItem: { kind: "button", id }, selectedButtonId: id };
      rendered.rerender(view());
    },
  };
}

const settle = () => act(async () => {});
const shortcut = () => screen.getByRole("textbox", { name: "Shortcut" }) as HTMLInputElement;

afterEach(cleanup);

describe("BuilderInspector", () => {
  it("shows its hints without a template or without a selected button", () => {
    render(
      <I18nProvider>
        <BuilderInspector snapshot={null} buttonOnly />
      </I18nProvider>,
    );
    expect(screen.getByText("Open a workflow and select an object in Workflow Window.")).toBeTruthy();
    cleanup();
    render(
      <I18nProvider>
        <BuilderInspector snapshot={{ ...snapshotWith(fixtureButton({ id: "a" })), selectedItem: null }} buttonOnly />
      </I18nProvider>,
    );
    expect(screen.getByText("Select a category or descriptor in Workflow Window.")).toBeTruthy();
  });

  it("restores the starting hotkey on Cancel, also after typing into the field", async () => {
    const page = renderInspector(fixtureButton({ id: "a", hotkey: "K" }));
    fireEvent.click(screen.getByRole("button", { name: "A" }));
    fireEvent.change(shortcut(), { target: { value: "b" } });
    await settle();
    expect(shortcut().value).toBe("b");
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await settle();
    expect(page.sent.map((patch) => patch.hotkey)).toEqual(["b", "K"]);
    expect(shortcut().value).toBe("K");
  });

  it("accepts a combination only with a key, and sends it trimmed", async () => {
    const page = renderInspector(fixtureButton({ id: "a" }));
    fireEvent.click(screen.getByRole("button", { name: "A" }));
    fireEvent.click(screen.getByRole("tab", { name: "Key Combinations" }));
    fireEvent.click(screen.getByRole("button", { name: "Ctrl+" }));
    const accept = screen.getByRole("button", { name: "Accept" }) as HTMLButtonElement;
    expect(accept.disabled).toBe(true);
    fireEvent.click(screen.getAllByRole("button", { name: "Q" })[0]);
    expect(accept.disabled).toBe(true);
    fireEvent.click(screen.getAllByRole("button", { name: "F5" })[0]);
    fireEvent.click(accept);
    await settle();
    expect(page.sent).toEqual([{ hotkey: "Ctrl+F5" }]);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("clears a playback key as soon as its button is shown, and a typed one", async () => {
    const page = renderInspector(fixtureButton({ id: "a", hotkey: " e " }), [fixtureButton({ id: "b", hotkey: "x" })]);
    await settle();
    expect(page.sent).toEqual([{ hotkey: null }]);
    page.show("b");
    fireEvent.change(shortcut(), { target: { value: "w" } });
    await settle();
    expect(page.sent.at(-1)).toEqual({ hotkey: null });
  });

  it("starts another button on the first tab", async () => {
    const page = renderInspector(fixtureButton({ id: "a" }), [fixtureButton({ id: "b", type: "descriptor" })]);
    fireEvent.click(screen.getByRole("tab", { name: "Parameters" }));
    expect(screen.getByText("Pre and Post Click Time")).toBeTruthy();
    page.show("b");
    expect(screen.getByRole("tab", { name: "View" }).getAttribute("aria-selected")).toBe("true");
  });

  // Regression: X 10.5 and an emptied W reached the store as a fraction and as null.
  it("sends whole numbers from the number fields and nothing from an emptied one", async () => {
    const page = renderInspector(fixtureButton({ id: "a", x: 5, width: 100 }));
    const [x] = screen.getAllByRole("spinbutton").filter((field) => field.closest("label")?.textContent?.startsWith("X"));
    const [w] = screen.getAllByRole("spinbutton").filter((field) => field.closest("label")?.textContent?.startsWith("W"));
    fireEvent.change(x, { target: { value: "10.5" } });
    fireEvent.change(w, { target: { value: "" } });
    fireEvent.change(w, { target: { value: "12" } });
    await settle();
    expect(page.sent).toEqual([{ x: 11 }, { width: 16 }]);
  });

  it("refuses another image type, and sends an accepted one as a data URL", async () => {
    const page = renderInspector(fixtureButton({ id: "a" }));
    const input = screen.getByTestId("inspector-image-input") as HTMLInputElement;
    fireEvent.change(input, { target: { files: [new File(["x"], "a.bmp", { type: "image/bmp" })] } });
    await settle();
    expect(screen.getByRole("alert").textContent).toBe("Choose PNG, JPG, WEBP or GIF.");
    fireEvent.change(input, { target: { files: [new File([new Uint8Array([137, 80])], "a.png", { type: "image/png" })] } });
    await vi.waitFor(() => expect(page.sent).toHaveLength(1));
    expect(page.sent[0].imagePath).toMatch(/^data:image\/png;base64,/);
    expect(screen.queryByRole("alert")).toBeNull();
    await settle();
    expect(screen.getByText("Image selected")).toBeTruthy();
  });
});
