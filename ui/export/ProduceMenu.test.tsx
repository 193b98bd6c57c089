import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useRef, useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeIpc, type RecordedCall } from "../framework/testing";
import { I18nProvider } from "../i18n";
import type { Presentation } from "../presentations/presentationTypes";
import { ProduceMenu, produceMenuIdleMs } from "./ProduceMenu";
import { clip, list, presentation } from "./testing/exportFixtures";
import { ExportStatusLine, useProduceExport } from "./useProduceExport";

const clips = ["a1", "a2"].map((id) => clip(id));
let ipc: ReturnType<typeof installFakeIpc>;
let folders: unknown[];
let exportAnswer: (call: RecordedCall) => unknown;

// The toolbar of a page with the Produce button, its menu, the dialogs and the status line.
function Toolbar({ selected = ["a1"], whole = presentation([list("A", "Attack", 1, ["a1", "a2"])], clips) }: { selected?: string[]; whole?: Presentation }) {
  const toolbar = useRef<HTMLDivElement>(null);
  const [open, setOpen] = useState(false);
  const [status, setStatus] = useState("");
  const produce = useProduceExport({ presentation: whole, selectedClipIds: selected, clips, currentListId: "A", setStatus, closeMenu: () => setOpen(false) });
  return (
    <div>
      <div ref={toolbar}>
        <button type="button" onClick={() => setOpen((value) => !value)}>
          Produce presentation
        </button>
        <ProduceMenu open={open} toolbarRef={toolbar} singleClipEnabled={selected.length === 1} onChoose={(action) => void produce.runAction(action)} onClose={() => setOpen(false)} />
      </div>
      <ExportStatusLine text={status} />
      <button type="button">Elsewhere</button>
      {produce.dialogs}
    </div>
  );
}

function show(props: Parameters<typeof Toolbar>[0] = {}) {
  render(
    <I18nProvider>
      <Toolbar {...props} />
    </I18nProvider>,
  );
}

const openMenu = () => fireEvent.click(screen.getByRole("button", { name: "Produce presentation" }));
const menu = () => screen.queryByRole("menu");
const settle = () => act(async () => {
  await new Promise((resolve) => setTimeout(resolve, 0));
});

beforeEach(() => {
  localStorage.clear();
  folders = ["/home/coach/Exports"];
  exportAnswer = (call) => ({ outputPath: `${call.args.outputDir}/${call.args.outputName}` });
  ipc = installFakeIpc((call) => (call.cmd === "plugin:dialog|open" ? (folders.shift() ?? null) : exportAnswer(call)));
});

afterEach(() => {
  cleanup();
  ipc.uninstall();
  vi.useRealTimers();
});

describe("produce menu", () => {
  it("lists the four actions and enables the clip export for exactly one selected clip", () => {
    show({ selected: ["a1", "a2"] });
    openMenu();
    expect(screen.getAllByRole("menuitem").map((item) => item.textContent)).toEqual([
      "Export selected clip",
      "Produce selected list",
      "Produce all lists as separate files",
      "Produce all lists as single file",
    ]);
    expect((screen.getByRole("menuitem", { name: "Export selected clip" }) as HTMLButtonElement).disabled).toBe(true);
    cleanup();
    show({ selected: ["a1"] });
    openMenu();
    expect((screen.getByRole("menuitem", { name: "Export selected clip" }) as HTMLButtonElement).disabled).toBe(false);
  });

  it("closes by the Produce button, Escape and a press outside the toolbar, not a press inside it", () => {
    show();
    openMenu();
    openMenu();
    expect(menu()).toBeNull();
    openMenu();
    fireEvent.keyDown(document, { key: "Escape" });
    expect(menu()).toBeNull();
    openMenu();
    fireEvent.pointerDown(screen.getByRole("menuitem", { name: "Produce selected list" }));
    expect(menu()).not.toBeNull();
    fireEvent.pointerDown(screen.getByRole("button", { name: "Elsewhere" }));
    expect(menu()).toBeNull();
  });

  it("closes by itself after the idle time, counted again from each movement or focus inside", () => {
    vi.useFakeTimers();
    show();
    openMenu();
    act(() => vi.advanceTimersByTime(produceMenuIdleMs - 100));
    fireEvent.pointerMove(menu()!);
    act(() => vi.advanceTimersByTime(produceMenuIdleMs - 100));
    fireEvent.focus(screen.getByRole("menuitem", { name: "Produce selected list" }));
    act(() => vi.advanceTimersByTime(produceMenuIdleMs - 100));
    expect(menu()).not.toBeNull();
    act(() => vi.advanceTimersByTime(100));
    expect(menu()).toBeNull();
  });
});

describe("export dialogs", () => {
  it("exports a list: focused name, error on a bad name cleared by typing, Enter confirms, the status follows", async () => {
    show();
    openMenu();
    fireEvent.click(screen.getByRole("menuitem", { name: "Produce selected list" }));
    expect(menu()).toBeNull();
    await settle();
    const dialog = screen.getByRole("dialog", { name: "Attack" });
    expect(dialog.textContent).toContain("Produce export");
    expect(dialog.textContent).toContain("/home/coach/Exports");
    expect(dialog.textContent).toContain("Existing MP4 files with the same name may be overwritten.");
    const field = screen.getByLabelText("File name") as HTMLInputElement;
    expect(document.activeElement).toBe(field);
    expect(field.value).toBe("Attack.mp4");
    fireEvent.change(field, { target: { value: "Game." } });
    fireEvent.click(screen.getByRole("button", { name: "Export" }));
    expect(screen.getByRole("alert").textContent).toBe("File name cannot end with a space or dot.");
    fireEvent.change(field, { target: { value: "Game 1" } });
    expect(screen.queryByRole("alert")).toBeNull();
    fireEvent.keyDown(field, { key: "Enter" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByRole("status").textContent).toBe("Export job created / Rendering");
    await settle();
    expect(screen.getByRole("status").textContent).toBe("Export job completed");
    expect(ipc.calls.find((call) => call.cmd === "export_selected_list")?.args).toMatchObject({ outputDir: "/home/coach/Exports", outputName: "Game 1.mp4" });
  });

  it("browses for another folder and closes on Escape in the field without exporting", async () => {
    folders = ["/first", "/second", null];
    show();
    openMenu();
    fireEvent.click(screen.getByRole("menuitem", { name: "Produce all lists as single file" }));
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Browse" }));
    await settle();
    expect(screen.getByRole("dialog").textContent).toContain("/second");
    fireEvent.click(screen.getByRole("button", { name: "Browse" }));
    await settle();
    expect(screen.getByRole("dialog").textContent).toContain("/second");
    fireEvent.keyDown(screen.getByLabelText("File name"), { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(ipc.calls.some((call) => call.cmd.startsWith("export_"))).toBe(false);
  });

  it("previews the per-list names without a name field", async () => {
    const whole = presentation([list("A", "Defence", 1, ["a1"]), list("B", "Defence", 2, ["a2"]), list("C", "Defence 2", 3, ["a1"])], clips);
    show({ whole });
    openMenu();
    fireEvent.click(screen.getByRole("menuitem", { name: "Produce all lists as separate files" }));
    await settle();
    const dialog = screen.getByRole("dialog", { name: "All lists as separate files" });
    expect([...dialog.querySelectorAll("li")].map((row) => row.textContent)).toEqual(["Defence.mp4" + "1 clips", "Defence 2.mp4" + "1 clips", "Defence 2 2.mp4" + "1 clips"]);
    expect(screen.queryByLabelText("File name")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Export" }));
    await settle();
    expect(screen.getByRole("status").textContent).toBe("Export jobs completed");
    expect(ipc.calls.filter((call) => call.cmd.startsWith("export_")).map((call) => call.args.outputName)).toEqual(["Defence.mp4", "Defence 2.mp4", "Defence 2 2.mp4"]);
  });

  it("exports the selected clip and shows a native failure whole", async () => {
    const log = Array.from({ length: 30 }, (_, index) => `ffmpeg line ${index}`).join("\n");
    exportAnswer = () => {
      throw log;
    };
    show();
    openMenu();
    fireEvent.click(screen.getByRole("menuitem", { name: "Export selected clip" }));
    await settle();
    expect(screen.getByRole("dialog", { name: "Clip a1" }).textContent).toContain("Folder: /home/coach/Exports");
    fireEvent.click(screen.getByRole("button", { name: "Export" }));
    await settle();
    expect(screen.getByRole("status").textContent).toBe(`Export job failed: ${log}`);
  });

  it("closes the clip dialog with its cross and reports a cancelled folder", async () => {
    show();
    openMenu();
    fireEvent.click(screen.getByRole("menuitem", { name: "Export selected clip" }));
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Cancel clip export" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    openMenu();
    fireEvent.click(screen.getByRole("menuitem", { name: "Export selected clip" }));
    await settle();
    expect(screen.getByRole("status").textContent).toBe("Export cancelled.");
  });
});
