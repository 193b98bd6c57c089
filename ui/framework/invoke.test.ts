import { afterEach, describe, expect, it } from "vitest";
import { invoke, wellFormedText } from "./invoke";
import { installFakeIpc } from "./testing";

describe("invoke", () => {
  let uninstall: (() => void) | undefined;
  afterEach(() => uninstall?.());

  // A lone surrogate used to cut the command name or a text short on the native side.
  it("sends well-formed text only", async () => {
    const fake = installFakeIpc(() => "ok");
    uninstall = fake.uninstall;
    const cases: [string, string][] = [
      ["plain", "plain"],
      ["a\uDC00b", "a\uFFFDb"],
      ["end\uD83C", "end\uFFFD"],
      ["pair \uD83C\uDFC0", "pair \uD83C\uDFC0"],
      ["\uDFC0\uD83C", "\uFFFD\uFFFD"],
    ];
    for (const [text, expected] of cases) expect(wellFormedText(text)).toBe(expected);

    await invoke("app_info\uDC00", { name: "Game\uD800", nested: { notes: ["x\uDC00"] }, count: 3 });
    expect(fake.calls).toEqual([{ cmd: "app_info\uFFFD", args: { name: "Game\uFFFD", nested: { notes: ["x\uFFFD"] }, count: 3 } }]);
  });
});
