import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../i18n";
import type { BuilderDataLayer } from "./builderDataLayer";
import { fallbackDashboard } from "./dashboardElements";
import type { DashboardButton, DashboardSection } from "./dashboardRecords";
import { fixtureButton, fixtureSection, fixtureTemplate } from "./testing/builderFixtures";
import { WorkflowWindowPage } from "./WorkflowWindowPage";

function dataWith(buttons: DashboardButton[], sections: DashboardSection[] = []): BuilderDataLayer {
  return {
    loadDashboardTemplate: async () => ({ template: fixtureTemplate(), buttons, sections }),
    saveDashboardTemplate: () => new Promise(() => {}),
    fallbackDashboard,
  };
}

async function renderWindow(buttons: DashboardButton[], sections: DashboardSection[] = []) {
  render(
    <I18nProvider>
      <WorkflowWindowPage workflowId="t1" initialMode="builder" isCreationMode={false} projectId={null} data={dataWith(buttons, sections)} />
    </I18nProvider>,
  );
  await act(async () => {});
}

const face = (name: string) => screen.getByRole("button", { name });
const surface = () => screen.getByTestId("builder-canvas-surface");
const zOf = (element: HTMLElement) => Number(element.style.zIndex);

function press(element: Element, x: number, y: number) {
  fireEvent.pointerDown(element, { button: 0, clientX: x, clientY: y, pointerId: 1 });
}

// jsdom has no pointer events: mouse events with a pointer id stand in for them.
if (typeof window.PointerEvent === "undefined") {
  class TestPointerEvent extends MouseEvent {
    pointerId: number;
    constructor(type: string, init: PointerEventInit = {}) {
      super(type, init);
      this.pointerId = init.pointerId ?? 1;
    }
  }
  window.PointerEvent = TestPointerEvent as unknown as typeof PointerEvent;
}

beforeEach(() => localStorage.clear());
afterEach(cleanup);

describe("BuilderCanvas", () => {
  it("selects a button on a press without travel, and raises it only after a drag", async () => {
    await renderWindow([fixtureButton({ id: "a", name: "Pass", zIndex: 1 }), fixtureButton({ id: "b", name: "Shot", x: 200, zIndex: 5 })]);
    press(face("Shot"), 210, 5);
    fireEvent.pointerUp(surface());
    expect(face("Shot").className).toContain("builder-button-selected");
    expect(screen.getByRole("toolbar", { name: "button Shot quick actions" })).toBeTruthy();
    // Selected items stack on their own layer; the other keeps its rank.
    expect(zOf(face("Pass"))).toBe(1);

    press(face("Pass"), 5, 5);
    fireEvent.pointerMove(surface(), { clientX: 6, clientY: 5 });
    fireEvent.pointerUp(surface());
    press(surface(), 500, 500);
    // Pass now holds the highest zIndex: it ranks above Shot.
    expect(zOf(face("Pass"))).toBe(2);
    expect(zOf(face("Shot"))).toBe(1);
  });

  it("offers a locked button no handle and disabled clone and delete", async () => {
    await renderWindow([fixtureButton({ id: "a", name: "Pass", isLocked: true })]);
    press(face("Pass"), 5, 5);
    expect(screen.queryByTestId("resize-button-a")).toBeNull();
    expect((screen.getByRole("button", { name: "Duplicate button Pass" }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole("button", { name: "Delete button Pass" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Unlock button Pass" }));
    expect((screen.getByRole("button", { name: "Delete button Pass" }) as HTMLButtonElement).disabled).toBe(false);
    expect(screen.getByTestId("resize-button-a")).toBeTruthy();
  });

  it("creates a button in the section that was double-clicked and starts renaming it", async () => {
    await renderWindow([], [fixtureSection({ id: "s", name: "Zone", x: 100, y: 100 })]);
    const section = document.querySelector('[data-section-id="s"]')!;
    fireEvent.doubleClick(section, { clientX: 150, clientY: 200 });
    fireEvent.click(screen.getByRole("menuitem", { name: "Category" }));
    const field = screen.getByRole("textbox", { name: "Name" }) as HTMLInputElement;
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: "Drive" } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(face("Drive")).toBeTruthy();
    press(face("Drive"), 160, 210);
    // The create menu placed it at the pointer, inside the section.
    expect(face("Drive").style.left).toBe("150px");
  });

  it("commits a section rename on blur, keeps the old name for blanks, and discards on Escape", async () => {
    await renderWindow([], [fixtureSection({ id: "s", name: "Zone" })]);
    const header = () => document.querySelector(".builder-section-header")!;
    const rename = (text: string, end: (field: HTMLElement) => void) => {
      fireEvent.doubleClick(header());
      const field = screen.getByRole("textbox", { name: "Name" });
      fireEvent.change(field, { target: { value: text } });
      end(field);
    };
    rename("  Paint  ", (field) => fireEvent.blur(field));
    expect(header().textContent).toBe("Paint");
    rename("   ", (field) => fireEvent.blur(field));
    expect(header().textContent).toBe("Paint");
    rename("Elbow", (field) => fireEvent.keyDown(field, { key: "Escape" }));
    expect(header().textContent).toBe("Paint");
  });

  it("clones through the popup with the chosen quantity", async () => {
    await renderWindow([fixtureButton({ id: "a", name: "Pass" })]);
    press(face("Pass"), 5, 5);
    fireEvent.click(screen.getByRole("button", { name: "Duplicate button Pass" }));
    fireEvent.click(screen.getByRole("button", { name: "Increase clone quantity" }));
    fireEvent.change(screen.getByRole("spinbutton", { name: "Clone quantity" }), { target: { value: "2.9" } });
    fireEvent.click(screen.getByRole("button", { name: "Confirm clone quantity" }));
    expect(screen.getAllByRole("button", { name: /^Pass copy/ })).toHaveLength(2);
  });

  it("asks before deleting and draws no hidden button", async () => {
    await renderWindow([fixtureButton({ id: "a", name: "Pass" }), fixtureButton({ id: "h", name: "Ghost", isHidden: true })]);
    expect(screen.queryByRole("button", { name: "Ghost" })).toBeNull();
    press(face("Pass"), 5, 5);
    fireEvent.click(screen.getByRole("button", { name: "Delete button Pass" }));
    expect(screen.getByRole("dialog").textContent).toContain("Delete selected items?");
    fireEvent.click(screen.getByRole("button", { name: "No" }));
    expect(face("Pass")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Delete button Pass" }));
    fireEvent.click(screen.getByRole("button", { name: "Yes" }));
    expect(screen.queryByRole("button", { name: "Pass" })).toBeNull();
  });

  it("draws the hotkey caption, the image and the descriptor marker", async () => {
    await renderWindow([
      fixtureButton({ id: "d", name: "Spacing", type: "descriptor", hotkey: "s", imagePath: "/tmp/a.png" }),
      fixtureButton({ id: "c", name: "Offense", hotkey: "o", showHotkey: false }),
    ]);
    expect(face("Spacing").textContent).toBe("Spacing (S)");
    expect(face("Spacing").querySelector("img")!.getAttribute("src")).toBe("asset://localhost/%2Ftmp%2Fa.png");
    expect(face("Spacing").querySelector(".builder-descriptor-marker")).toBeTruthy();
    expect(face("Offense").textContent).toBe("Offense");
  });
});

describe("workflow window header", () => {
  it("steps the grid level and shows no mode switch without a project", async () => {
    vi.useRealTimers();
    await renderWindow([fixtureButton({ id: "a" })]);
    expect(screen.getByTestId("grid-level").textContent).toBe("0");
    fireEvent.click(screen.getByRole("button", { name: "Increase grid level" }));
    expect(screen.getByTestId("grid-level").textContent).toBe("1");
    expect(screen.getByRole("status").textContent).toBe("Autosave pending");
    expect(screen.queryByRole("button", { name: "Tag" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Edit" })).toBeNull();
  });
});
