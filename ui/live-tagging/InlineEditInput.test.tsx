import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { InlineEditInput } from "./InlineEditInput";

function setup() {
  const handlers = { onBlur: vi.fn(), onCancel: vi.fn(), onChange: vi.fn(), onCommit: vi.fn() };
  const outer = { onClick: vi.fn(), onDoubleClick: vi.fn(), onPointerDown: vi.fn(), onKeyDown: vi.fn() };
  render(
    <div {...outer}>
      <InlineEditInput aria-label="Name" value="Drive" {...handlers} />
    </div>,
  );
  return { input: screen.getByLabelText("Name") as HTMLInputElement, handlers, outer };
}

afterEach(cleanup);

describe("InlineEditInput", () => {
  it("takes the focus, commits on Enter and on leaving, cancels on Escape", () => {
    const { input, handlers } = setup();
    expect(document.activeElement).toBe(input);
    fireEvent.change(input, { target: { value: "Post" } });
    expect(handlers.onChange).toHaveBeenCalledWith("Post");
    expect(fireEvent.keyDown(input, { key: "Enter" })).toBe(false);
    expect(handlers.onCommit).toHaveBeenCalledTimes(1);
    expect(fireEvent.keyDown(input, { key: "Escape" })).toBe(false);
    expect(handlers.onCancel).toHaveBeenCalledTimes(1);
    fireEvent.blur(input);
    expect(handlers.onBlur).toHaveBeenCalledTimes(1);
    expect(handlers.onCommit).toHaveBeenCalledTimes(2);
  });

  it("keeps its clicks, presses and keys from the row around it", () => {
    const { input, outer } = setup();
    fireEvent.click(input);
    fireEvent.doubleClick(input);
    fireEvent.pointerDown(input);
    fireEvent.keyDown(input, { key: "Delete" });
    for (const handler of Object.values(outer)) expect(handler).not.toHaveBeenCalled();
  });
});
