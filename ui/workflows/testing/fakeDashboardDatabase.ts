import type { Database, QueryResult } from "../../framework";
import { installFakeIpc, type RecordedCall } from "../../framework/testing";
import { dashboardStatements } from "../dashboardData";
import { buttonColumns, sectionColumns, templateColumns } from "../dashboardRows";

type Row = Record<string, unknown>;

export interface FakeDashboardDatabaseOptions {
  // Makes the n-th statement run through execute (counting from 1) fail with this text.
  failExecuteAt?: { index: number; error: string };
  // Makes a command of the program fail with this text.
  failCommand?: { name: string; error: string };
}

const buttonPayloadColumns: Record<string, string> = { buttonType: "type" };

function snakeCase(key: string): string {
  return buttonPayloadColumns[key] ?? key.replace(/[A-Z]/g, (letter) => `_${letter.toLowerCase()}`);
}

function zip(columns: readonly string[], values: unknown[]): Row {
  return Object.fromEntries(columns.map((column, index) => [column, values[index]]));
}

function storedOrder(a: Row, b: Row): number {
  const byZ = (a.z_index as number) - (b.z_index as number);
  return byZ !== 0 ? byZ : String(a.created_at).localeCompare(String(b.created_at));
}

function payloadRow(payload: Row, templateId: string, updatedAt: string): Row {
  const row: Row = { template_id: templateId, updated_at: updatedAt };
  for (const [key, value] of Object.entries(payload)) {
    row[snakeCase(key)] = typeof value === "boolean" ? (value ? 1 : 0) : value;
  }
  return row;
}

// The three dashboard tables in memory, answering the data layer's own statements and the two
// dashboard commands of the program the way the native side does (one transaction each).
export function installFakeDashboardDatabase(options: FakeDashboardDatabaseOptions = {}) {
  const tables = { templates: [] as Row[], sections: [] as Row[], buttons: [] as Row[] };
  const executed: { query: string; values: unknown[] }[] = [];

  const database = {
    path: "sqlite:korvi.db",
    async select<T>(query: string, values: unknown[] = []): Promise<T> {
      const [id] = values;
      switch (query) {
        case dashboardStatements.listTemplates:
          return [...tables.templates].sort(
            (a, b) => String(b.updated_at).localeCompare(String(a.updated_at)) || String(a.name).localeCompare(String(b.name)),
          ) as T;
        case dashboardStatements.loadTemplate:
          return tables.templates.filter((row) => row.id === id).slice(0, 1) as T;
        case dashboardStatements.listSections:
          return tables.sections.filter((row) => row.template_id === id).sort(storedOrder) as T;
        case dashboardStatements.listButtons:
          return tables.buttons.filter((row) => row.template_id === id).sort(storedOrder) as T;
        default:
          throw `unexpected select ${query}`;
      }
    },
    async execute(query: string, values: unknown[] = []): Promise<QueryResult> {
      executed.push({ query, values });
      if (options.failExecuteAt?.index === executed.length) throw options.failExecuteAt.error;
      switch (query) {
        case dashboardStatements.insertTemplate:
          tables.templates.push(zip(templateColumns, values));
          return { rowsAffected: 1, lastInsertId: tables.templates.length };
        case dashboardStatements.insertSection:
          tables.sections.push(zip(sectionColumns, values));
          return { rowsAffected: 1, lastInsertId: tables.sections.length };
        case dashboardStatements.insertButton:
          tables.buttons.push(zip(buttonColumns, values));
          return { rowsAffected: 1, lastInsertId: tables.buttons.length };
        case dashboardStatements.updateTemplate: {
          const row = tables.templates.find((candidate) => candidate.id === values[8]);
          if (!row) return { rowsAffected: 0, lastInsertId: 0 };
          Object.assign(row, zip(["name", "sport", "width", "height", "grid_visible", "grid_size", "canvas_background_color", "updated_at"], values));
          return { rowsAffected: 1, lastInsertId: 0 };
        }
        default:
          throw `unexpected statement ${query}`;
      }
    },
  } as unknown as Database;

  const ipc = installFakeIpc((call: RecordedCall) => {
    if (options.failCommand?.name === call.cmd) throw options.failCommand.error;
    const templateId = call.args.templateId as string;
    switch (call.cmd) {
      case "replace_dashboard_buttons_transaction": {
        const updatedAt = call.args.updatedAt as string;
        tables.buttons = tables.buttons.filter((row) => row.template_id !== templateId);
        tables.sections = tables.sections.filter((row) => row.template_id !== templateId);
        for (const section of call.args.sections as Row[]) tables.sections.push(payloadRow(section, templateId, updatedAt));
        for (const button of call.args.buttons as Row[]) tables.buttons.push(payloadRow(button, templateId, updatedAt));
        return null;
      }
      case "delete_dashboard_template_transaction":
        tables.buttons = tables.buttons.filter((row) => row.template_id !== templateId);
        tables.sections = tables.sections.filter((row) => row.template_id !== templateId);
        tables.templates = tables.templates.filter((row) => row.id !== templateId);
        return null;
      default:
        throw `unexpected command ${call.cmd}`;
    }
  });

  // The options stay live: a test may arm a failure after setting things up.
  return { database, tables, executed, options, calls: ipc.calls, uninstall: ipc.uninstall };
}
