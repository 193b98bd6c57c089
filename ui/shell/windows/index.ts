export { subscribeAppNavigation, type AppNavigationMessage } from "./appNavigation";
export {
  minimizeMainWindow,
  navigateMainWindow,
  navigateMainWindowBeside,
  showMainWindow,
  showMainWindowAtRight,
  showMainWindowBeside,
} from "./mainWindow";
