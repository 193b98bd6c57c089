import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DescriptorChipList } from "./DescriptorChipList";
import { NotesTextArea } from "./NotesTextArea";
import { resizeHandleName } from "./ResizableHeaderCell";

afterEach(cleanup);

function inside(node: React.ReactNode) {
  const outer = { click: vi.fn(), doubleClick: vi.fn(), keyDown: vi.fn() };
  render(
    <div onClick={outer.click} onDoubleClick={outer.doubleClick} onKeyDown={outer.keyDown}>
      {node}
    </div>,
  );
  return outer;
}

describe("NotesTextArea", () => {
  it("keeps clicks inside but lets keys through; commits on blur once, and not after Escape", () => {
    const commit = vi.fn();
    const cancel = vi.fn();
    const outer = inside(<NotesTextArea aria-label="n" value="a" onChange={() => {}} onCommit={commit} onCancel={cancel} />);
    const field = screen.getByRole("textbox");
    expect(document.activeElement).toBe(field);
    fireEvent.click(field);
    fireEvent.doubleClick(field);
    fireEvent.keyDown(field, { key: "x" });
    expect([outer.click.mock.calls.length, outer.doubleClick.mock.calls.length, outer.keyDown.mock.calls.length]).toEqual([0, 0, 1]);
    // Without commitOnEnter, Enter is a line break.
    fireEvent.keyDown(field, { key: "Enter" });
    expect(commit).not.toHaveBeenCalled();
    fireEvent.blur(field);
    expect(commit).toHaveBeenCalledTimes(1);
    fireEvent.keyDown(field, { key: "Escape" });
    fireEvent.blur(field);
    expect([commit.mock.calls.length, cancel.mock.calls.length]).toEqual([1, 1]);
  });

  it("commits on Enter without Shift when asked to, and does not take the focus when told not to", () => {
    const commit = vi.fn();
    render(<NotesTextArea aria-label="n" commitOnEnter autoFocus={false} value="" onChange={() => {}} onCommit={commit} />);
    const field = screen.getByRole("textbox");
    expect(document.activeElement).not.toBe(field);
    fireEvent.keyDown(field, { key: "Enter", shiftKey: true });
    expect(commit).not.toHaveBeenCalled();
    fireEvent.keyDown(field, { key: "Enter" });
    expect(commit).toHaveBeenCalledTimes(1);
  });
});

describe("DescriptorChipList", () => {
  it("removes by position in remove mode and selects by name otherwise, clicks kept inside", () => {
    const remove = vi.fn();
    const outer = inside(<DescriptorChipList names={["Left", "Left"]} emptyLabel="none" onRemove={remove} />);
    fireEvent.click(screen.getAllByRole("button", { name: "Left ×" })[1]);
    expect(remove).toHaveBeenCalledWith("Left", 1);
    expect(outer.click).not.toHaveBeenCalled();
    cleanup();
    const choose = vi.fn();
    render(<DescriptorChipList names={["Left", "Right"]} emptyLabel="none" selectedName="Right" onSelect={choose} />);
    fireEvent.click(screen.getByRole("button", { name: "Left" }));
    expect(choose).toHaveBeenCalledWith("Left");
    expect(screen.getByRole("button", { name: "Right" }).className).toContain("descriptor-chip-selected");
    cleanup();
    render(<DescriptorChipList names={[]} emptyLabel="No descriptors" />);
    expect(screen.getByText("No descriptors").tagName).toBe("P");
  });
});

describe("resize handle names", () => {
  it.each<[string, string | undefined, string]>([
    ["Time", undefined, "Resize Time column"],
    ["▶", "Play", "Resize Play column"],
    ["", undefined, "Resize column column"],
  ])("%s / %s", (label, resizeLabel, name) => {
    expect(resizeHandleName(label, resizeLabel)).toBe(name);
  });
});
