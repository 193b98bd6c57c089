import { afterEach, describe, expect, it } from "vitest";
import table from "./pluginCommands.json";
import { Database } from "./sql";
import { installFakeIpc, type RecordedCall } from "./testing";

const shapes = table.commands as Record<string, Record<string, string>>;

// The keys sent are exactly the command's keys in the table, with their types.
function expectTableShape(call: RecordedCall): void {
  const shape = shapes[call.cmd];
  expect(shape, `${call.cmd} is in the command table`).toBeDefined();
  expect(Object.keys(call.args).sort()).toEqual(Object.keys(shape).sort());
  for (const [key, type] of Object.entries(shape)) {
    const value = call.args[key];
    if (type.endsWith("?") && value === null) continue;
    const base = type.replace("?", "");
    expect(Array.isArray(value) ? "array" : typeof value, `${call.cmd}.${key}`).toBe(base);
  }
}

describe("Database", () => {
  let fake: ReturnType<typeof installFakeIpc>;
  afterEach(() => fake.uninstall());

  it("sends every SQL command in its table shape and answers what the service answers", async () => {
    fake = installFakeIpc((call) => {
      switch (call.cmd) {
        case "plugin:sql|load": return call.args.db;
        case "plugin:sql|execute": return { rowsAffected: 2, lastInsertId: 41 };
        case "plugin:sql|select": return [{ id: "a", pinned: 1, note: null }];
        default: return true;
      }
    });
    const db = await Database.load("sqlite:korvi.db");
    expect(db.path).toBe("sqlite:korvi.db");
    const bound = ["it's; DROP TABLE projects; --", null, 1, 2.5, { k: [1] }];
    await expect(db.execute("UPDATE projects SET name = $1 WHERE id = $2", bound)).resolves.toEqual({
      rowsAffected: 2,
      lastInsertId: 41,
    });
    await expect(db.select<{ id: string }[]>("SELECT * FROM projects")).resolves.toEqual([
      { id: "a", pinned: 1, note: null },
    ]);
    await expect(db.close()).resolves.toBe(true);
    await db.close("sqlite:other.db");

    for (const call of fake.calls) expectTableShape(call);
    expect(fake.calls.map((call) => call.args)).toEqual([
      { db: "sqlite:korvi.db" },
      { db: "sqlite:korvi.db", query: "UPDATE projects SET name = $1 WHERE id = $2", values: bound },
      { db: "sqlite:korvi.db", query: "SELECT * FROM projects", values: [] },
      { db: null },
      { db: "sqlite:other.db" },
    ]);
    expect(fake.calls.map((call) => call.cmd)).toEqual([
      "plugin:sql|load", "plugin:sql|execute", "plugin:sql|select", "plugin:sql|close", "plugin:sql|close",
    ]);
  });

  it("rejects with the service's error text unchanged", async () => {
    fake = installFakeIpc((call) => {
      if (call.cmd === "plugin:sql|load") return call.args.db;
      throw "error returned from database: (code: 1) no such table: x";
    });
    const db = await Database.load("sqlite:korvi.db");
    await expect(db.select("SELECT * FROM x")).rejects.toBe("error returned from database: (code: 1) no such table: x");
    await expect(db.execute("DELETE FROM x", [])).rejects.toBe(
      "error returned from database: (code: 1) no such table: x",
    );
  });

  it("rejects a load that the service refuses, without a connection", async () => {
    fake = installFakeIpc(() => {
      throw "Couldn't create app config dir: Not a directory";
    });
    await expect(Database.load("sqlite:korvi.db")).rejects.toBe("Couldn't create app config dir: Not a directory");
  });
});
