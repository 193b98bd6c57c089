import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Tooltip, tooltipPosition } from "./Tooltip";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("Tooltip", () => {
  it("shows its label on the body 450 ms after the pointer enters, and hides it on leaving", () => {
    vi.useFakeTimers();
    render(
      <Tooltip label="Jump Forward 5 Seconds">
        <button type="button">+5s</button>
      </Tooltip>,
    );
    const anchor = screen.getByRole("button").parentElement as HTMLElement;
    fireEvent.pointerEnter(anchor);
    act(() => vi.advanceTimersByTime(449));
    expect(screen.queryByRole("tooltip")).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByRole("tooltip").parentElement).toBe(document.body);
    fireEvent.pointerLeave(anchor);
    expect(screen.queryByRole("tooltip")).toBeNull();

    // Focus that leaves before the delay cancels the wait.
    fireEvent.focus(screen.getByRole("button"));
    act(() => vi.advanceTimersByTime(300));
    fireEvent.blur(screen.getByRole("button"));
    act(() => vi.advanceTimersByTime(500));
    expect(screen.queryByRole("tooltip")).toBeNull();
  });

  it.each<["top" | "bottom", number]>([
    ["top", 92],
    ["bottom", 138],
  ])("sits 8 px %s the element, centred on it", (side, top) => {
    expect(tooltipPosition({ left: 10, width: 40, top: 100, bottom: 130 }, side)).toEqual({ left: 30, top });
  });
});
