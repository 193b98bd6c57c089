import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ConfirmDialog } from "./ConfirmDialog";

function renderDialog() {
  const onConfirm = vi.fn();
  const onCancel = vi.fn();
  const onPagePointerDown = vi.fn();
  const onPageDoubleClick = vi.fn();
  const view = render(
    <div onPointerDown={onPagePointerDown} onDoubleClick={onPageDoubleClick}>
      <ConfirmDialog
        title="Delete project?"
        body="This action cannot be undone."
        confirmLabel="Yes"
        cancelLabel="No"
        onConfirm={onConfirm}
        onCancel={onCancel}
      />
    </div>,
  );
  return { view, onConfirm, onCancel, onPagePointerDown, onPageDoubleClick };
}

afterEach(cleanup);

describe("ConfirmDialog", () => {
  it("is a modal dialog in the document body with confirm first, then cancel", () => {
    const { view, onConfirm, onCancel } = renderDialog();
    const dialog = screen.getByRole("dialog", { name: "Delete project?" });
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(dialog.parentElement).toBe(document.body);
    expect(view.container.contains(dialog)).toBe(false);
    expect(dialog.textContent).toContain("This action cannot be undone.");
    expect(screen.getAllByRole("button").map((button) => button.textContent)).toEqual(["Yes", "No"]);
    fireEvent.click(screen.getByText("Yes"));
    fireEvent.click(screen.getByText("No"));
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it("keeps pointer-down and double-click from the page and ignores the backdrop and keys", () => {
    const { onConfirm, onCancel, onPagePointerDown, onPageDoubleClick } = renderDialog();
    const dialog = screen.getByRole("dialog");
    fireEvent.pointerDown(dialog);
    fireEvent.doubleClick(screen.getByText("Delete project?"));
    fireEvent.click(dialog);
    fireEvent.keyDown(dialog, { key: "Escape" });
    fireEvent.keyDown(dialog, { key: "Enter" });
    expect(onPagePointerDown).not.toHaveBeenCalled();
    expect(onPageDoubleClick).not.toHaveBeenCalled();
    expect(onConfirm).not.toHaveBeenCalled();
    expect(onCancel).not.toHaveBeenCalled();
  });
});
