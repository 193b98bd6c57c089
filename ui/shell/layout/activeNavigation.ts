import { homePath, sideNavigationItems, supportPath, type SideNavigationItem } from "./sideNavigationItems";

// Paths compare in lower case with one trailing slash ignored, as the routes match them.
function normalizedPath(path: string): string {
  const lowered = path.toLowerCase();
  return lowered.length > 1 && lowered.endsWith("/") ? lowered.slice(0, -1) : lowered;
}

function equalsOrContinues(path: string, target: string): boolean {
  return path === target || path.startsWith(`${target}/`);
}

function matchesAlias(item: SideNavigationItem, path: string): boolean {
  return (item.aliases ?? []).some((alias) => path.startsWith(alias.toLowerCase()));
}

export function isNavigationItemActive(
  item: SideNavigationItem,
  currentPath: string,
  items: readonly SideNavigationItem[] = sideNavigationItems,
): boolean {
  const path = normalizedPath(currentPath);
  const target = item.to.toLowerCase();
  if (target === homePath) return path === homePath;
  if (matchesAlias(item, path)) return true;
  // A path that another item claims as its alias (the presentations under /korvi/projects/workspace)
  // marks that item only, not also the item whose path it continues.
  if (items.some((other) => other !== item && matchesAlias(other, path))) return false;
  return equalsOrContinues(path, target);
}

export function isSupportLinkActive(currentPath: string): boolean {
  return equalsOrContinues(normalizedPath(currentPath), supportPath);
}
