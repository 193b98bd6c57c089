import { useState } from "react";
import { RouterProvider } from "react-router-dom";
import { I18nProvider } from "../../i18n";
import { ThemeProvider } from "../theme";
import { appRouterProviderFuture, createAppRouter } from "./appRoutes";

export function AppRoot() {
  const [router] = useState(createAppRouter);
  return (
    <ThemeProvider>
      <I18nProvider>
        <RouterProvider router={router} future={appRouterProviderFuture} />
      </I18nProvider>
    </ThemeProvider>
  );
}
