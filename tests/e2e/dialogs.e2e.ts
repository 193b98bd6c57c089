import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { run, waitFor } from "./harness/processes";

async function windowTitled(title: string): Promise<string | undefined> {
  const ids = (await run("xdotool", ["search", "--onlyvisible", "--name", `^${title}$`]).catch(() => "")).split("\n");
  return ids.find(Boolean);
}

describe("page dialogs", () => {
  it("returns from window.alert at once while the message shows, and refuses window.confirm", async () => {
    await Korvi.with({}, async (korvi) => {
      const returnedAt = await korvi.evaluate<number>("launcher", "window.alert('Video file is missing.'); return Date.now();");
      const dialog = await waitFor("the message dialog", () => windowTitled("Korvi"));
      expect(returnedAt).toBeGreaterThan(0);
      expect(dialog).toBeTruthy();
      await run("xdotool", ["windowactivate", "--sync", dialog!]);
      await run("xdotool", ["key", "Return"]);
      await waitFor("the dialog to close", async () => !(await windowTitled("Korvi")));

      const confirm = await korvi.evaluate<string>(
        "launcher",
        "try { await window.confirm('Delete?'); return 'resolved'; } catch (error) { return String(error); }",
      );
      expect(confirm).toBe("Command plugin:dialog|confirm not allowed by ACL");
      expect(await windowTitled("Korvi")).toBeUndefined();
      expect(await korvi.evaluate("launcher", "return typeof window.prompt")).toBe("function");
    });
  });
});
