import { describe, expect, it } from "vitest";
import { run } from "./harness/processes";

describe("the harness's command runner", () => {
  // A run once hung for good: `run` had no limit, and `xdotool --sync` waits forever for a report
  // that never comes while another suite keeps the machine busy.
  it("kills a command that outlives its limit and fails with the command and what it wrote", async () => {
    const started = await run("sh", ["-c", "echo $$"]);
    expect(Number(started)).toBeGreaterThan(0);
    const failure = await run("sh", ["-c", "echo $$; echo half done >&2; exec sleep 30"], process.env, { timeoutMs: 500 }).then(
      () => null,
      (error: Error) => error.message,
    );
    expect(failure).toMatch(/^sh -c echo \$\$; echo half done >&2; exec sleep 30: did not end within 0\.5 s and was killed; stdout: \d+; stderr: half done$/);
    const pid = Number(/stdout: (\d+)/.exec(failure ?? "")?.[1]);
    expect(() => process.kill(pid, 0), "the stuck command is gone").toThrow();
  });

  it("still answers a command's output and its failure text", async () => {
    expect(await run("sh", ["-c", "printf done"])).toBe("done");
    await expect(run("sh", ["-c", "echo broken >&2; exit 3"])).rejects.toThrow("sh -c echo broken >&2; exit 3: broken");
  });
});
