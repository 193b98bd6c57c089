import { vi } from "vitest";

// Local storage that refuses chosen keys as a full quota does, for tests of what a store does
// when its write is not kept. `refuse` decides per key; `release` lets every key through again.
export function refuseStorageWrites(refuse: (key: string) => boolean = () => true) {
  let active = true;
  const original = Storage.prototype.setItem;
  const spy = vi.spyOn(Storage.prototype, "setItem").mockImplementation(function (this: Storage, key: string, value: string) {
    if (active && refuse(key)) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    original.call(this, key, value);
  });
  return {
    release: () => {
      active = false;
    },
    restore: () => spy.mockRestore(),
  };
}
