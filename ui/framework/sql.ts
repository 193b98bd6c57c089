import { invoke } from "./invoke";

// What a statement run for its effect answers.
export interface QueryResult {
  rowsAffected: number;
  // SQLite's last inserted row id on the connection that ran the statement.
  lastInsertId: number;
}

// A database of the program's SQL service, named by its connection string ("sqlite:korvi.db" lies
// in the application folder). Every window that loads the same string shares one pool. Values are
// bound to the numbered placeholders $1, $2, … and never pasted into the statement text.
export class Database {
  readonly path: string;

  constructor(path: string) {
    this.path = path;
  }

  // Opens a fresh pool for the string, creating the file when missing; it replaces the pool held
  // for that string, whose running queries still finish.
  static async load(path: string): Promise<Database> {
    const loaded = await invoke<string>("plugin:sql|load", { db: path });
    return new Database(loaded);
  }

  async execute(query: string, bindValues?: unknown[]): Promise<QueryResult> {
    const result = await invoke<QueryResult>("plugin:sql|execute", {
      db: this.path,
      query,
      values: bindValues ?? [],
    });
    return { rowsAffected: result.rowsAffected, lastInsertId: result.lastInsertId };
  }

  // The rows as objects keyed by column name: INTEGER and REAL as numbers, TEXT as strings,
  // NULL as null, BLOB as an array of byte numbers.
  async select<T>(query: string, bindValues?: unknown[]): Promise<T> {
    return invoke<T>("plugin:sql|select", { db: this.path, query, values: bindValues ?? [] });
  }

  // Closes the pool of the named string, or every pool of the service when no name is given.
  async close(db?: string): Promise<boolean> {
    return invoke<boolean>("plugin:sql|close", { db: db ?? null });
  }
}
