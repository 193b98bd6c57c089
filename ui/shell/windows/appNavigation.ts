import { postOnChannel, subscribeChannel } from "./crossWindowChannel";

export const appNavigationChannelName = "korvi-app-navigation";

export interface AppNavigationMessage {
  type: "app:navigate";
  path: string;
}

export function postAppNavigation(path: string): void {
  const message: AppNavigationMessage = { type: "app:navigate", path };
  postOnChannel(appNavigationChannelName, message);
}

// The application frame of `main` hands every path to its router.
export function subscribeAppNavigation(handler: (path: string) => void): () => void {
  return subscribeChannel(appNavigationChannelName, (message) => {
    if (
      typeof message === "object" &&
      message !== null &&
      (message as { type?: unknown }).type === "app:navigate" &&
      typeof (message as { path?: unknown }).path === "string"
    ) {
      handler((message as AppNavigationMessage).path);
    }
  });
}
