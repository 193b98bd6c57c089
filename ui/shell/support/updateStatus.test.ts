import { act, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { checkForUpdates } from "./checkForUpdates";
import { readUpdateStatus, updateStatusChangeEvent, writeUpdateStatus } from "./updateStatus";
import { useUpdateStatus } from "./useUpdateStatus";

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
  localStorage.clear();
});

describe("update-status store", () => {
  it.each([
    [null, "not_checked"],
    ["", "not_checked"],
    ["NO_UPDATE", "not_checked"],
    ["downloaded", "not_checked"],
    ["not_checked", "not_checked"],
    ["checking", "checking"],
    ["no_update", "no_update"],
    ["available", "available"],
    ["error", "error"],
  ])("reads stored %j as %s", (stored, expected) => {
    if (stored !== null) localStorage.setItem("korvi.support.updateStatus", stored);
    expect(readUpdateStatus()).toBe(expected);
  });

  it("reads not_checked when storage throws, and still announces a write that cannot be stored", () => {
    localStorage.setItem("korvi.support.updateStatus", "error");
    vi.spyOn(Storage.prototype, "getItem").mockImplementationOnce(() => {
      throw new Error("SecurityError");
    });
    expect(readUpdateStatus()).toBe("not_checked");
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("QuotaExceededError");
    });
    const announced = vi.fn();
    window.addEventListener(updateStatusChangeEvent, announced);
    writeUpdateStatus("no_update");
    window.removeEventListener(updateStatusChangeEvent, announced);
    expect(announced).toHaveBeenCalledTimes(1);
    expect(readUpdateStatus()).toBe("error");
  });

  it("useUpdateStatus follows writes in this window and storage events from others", () => {
    const { result } = renderHook(() => useUpdateStatus());
    expect(result.current).toBe("not_checked");
    act(() => writeUpdateStatus("available"));
    expect(result.current).toBe("available");
    act(() => {
      localStorage.setItem("korvi.support.updateStatus", "error");
      window.dispatchEvent(new StorageEvent("storage", { key: "some.other.key" }));
    });
    expect(result.current).toBe("error");
  });
});

describe("checkForUpdates", () => {
  it.each([
    [true, "no_update"],
    [false, "error"],
  ] as const)("online %s: checking at once, then %s after 600 ms", (online, outcome) => {
    vi.useFakeTimers();
    const statuses: string[] = [];
    const settled = vi.fn();
    checkForUpdates(online, (status) => statuses.push(status), settled);
    expect(statuses).toEqual(["checking"]);
    expect(readUpdateStatus()).toBe("checking");
    vi.advanceTimersByTime(599);
    expect(readUpdateStatus()).toBe("checking");
    expect(settled).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(statuses).toEqual(["checking", outcome]);
    expect(readUpdateStatus()).toBe(outcome);
    expect(settled).toHaveBeenCalledWith(outcome);
  });
});
