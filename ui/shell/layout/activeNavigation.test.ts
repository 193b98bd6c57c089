import { describe, expect, it } from "vitest";
import { isNavigationItemActive, isSupportLinkActive } from "./activeNavigation";
import { sideNavigationItems } from "./sideNavigationItems";

function activeItems(path: string): string[] {
  return sideNavigationItems.filter((item) => isNavigationItemActive(item, path)).map((item) => item.labelKey);
}

describe("active navigation item", () => {
  it.each<[string, string[], boolean]>([
    ["/korvi", ["nav.home"], false],
    ["/KORVI/", ["nav.home"], false],
    ["/korvi/settings", ["nav.settings"], false],
    ["/Korvi/Settings/", ["nav.settings"], false],
    ["/korvi/settings-old", [], false],
    ["/korvi/support", [], true],
    ["/korvi/support/", [], true],
    ["/korvi/supporting", [], false],
    ["/korvi/projects", ["nav.projects"], false],
    ["/korvi/projects/new", ["nav.projects"], false],
    ["/korvi/projects/p-42", ["nav.projects"], false],
    ["/korvi/projects/workspace", ["nav.presentations"], false],
    ["/korvi/presentations", ["nav.presentations"], false],
    ["/korvi/workflows", ["nav.workflows"], false],
    ["/korvi/dashboard-builder", ["nav.workflows"], false],
    ["/korvi/unknown", [], false],
  ])("%s marks %j (support link %s)", (path, items, support) => {
    expect(activeItems(path)).toEqual(items);
    expect(isSupportLinkActive(path)).toBe(support);
  });
});
