/// <reference types="node" />
// Page tests load stylesheets as empty modules, so the file is read as it is built.
import fs from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";

const stylesheet = fs.readFileSync(path.join(__dirname, "styles.css"), "utf8");

function tokensOf(selector: string): Map<string, string> {
  const start = stylesheet.indexOf(`${selector} {`);
  const block = stylesheet.slice(start, stylesheet.indexOf("}", start));
  return new Map([...block.matchAll(/(--korvi-[\w-]+):\s*([^;]+);/g)].map((m) => [m[1], m[2].trim()]));
}

const colourTokens: Array<[string, string, string]> = [
  ["background", "#0b1020", "#f4f6fb"],
  ["surface", "#111827", "#ffffff"],
  ["surface-elevated", "#172033", "#eef2f8"],
  ["text-primary", "#f8fafc", "#111827"],
  ["text-secondary", "#cbd5e1", "#334155"],
  ["text-muted", "#64748b", "#64748b"],
  ["border", "rgba(255, 255, 255, 0.1)", "rgba(15, 23, 42, 0.12)"],
  ["border-strong", "rgba(255, 255, 255, 0.18)", "rgba(15, 23, 42, 0.22)"],
  ["action-primary", "#e85d26", "#e85d26"],
  ["action-primary-hover", "#f06f3b", "#d94f1b"],
  ["action-primary-active", "#c94716", "#b93f14"],
  ["success", "#22c55e", "#16a34a"],
  ["warning", "#f59e0b", "#d97706"],
  ["danger", "#d42b2b", "#c02626"],
  ["row-hover", "rgba(255, 255, 255, 0.07)", "rgba(15, 23, 42, 0.055)"],
  ["row-selected", "rgba(232, 93, 38, 0.18)", "rgba(232, 93, 38, 0.16)"],
  ["row-active", "rgba(232, 93, 38, 0.28)", "rgba(232, 93, 38, 0.24)"],
];

describe("theme tokens", () => {
  const dark = tokensOf(":root");
  const light = tokensOf(':root[data-theme="light"]');

  it.each(colourTokens)("--korvi-color-%s is %s dark and %s light", (name, darkValue, lightValue) => {
    expect(dark.get(`--korvi-color-${name}`)).toBe(darkValue);
    expect(light.get(`--korvi-color-${name}`)).toBe(lightValue);
  });

  it("defines the spacing steps and radii once, for both themes", () => {
    const steps = [...dark.entries()].filter(([name]) => name.startsWith("--korvi-space-"));
    expect(steps.map(([name, value]) => `${name.slice(14)}=${value}`)).toEqual(
      ["0=0px", "1=4px", "2=8px", "3=12px", "4=16px", "5=20px", "6=24px", "8=32px", "10=40px", "12=48px"],
    );
    expect([dark.get("--korvi-radius-sm"), dark.get("--korvi-radius-md"), dark.get("--korvi-radius-lg")]).toEqual(
      ["4px", "6px", "8px"],
    );
    expect([...light.keys()].every((name) => name.startsWith("--korvi-color-"))).toBe(true);
  });
});
