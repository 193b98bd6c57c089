import { useEffect } from "react";
import { Link, Outlet, useLocation, useNavigate } from "react-router-dom";
import { themeTextKey, useI18n, type Language } from "../../i18n";
import { startProjectRecordsKeeping } from "../../data/projectRecordsArchive";
import { useUpdateStatus } from "../support/useUpdateStatus";
import { useTheme, type ThemeName } from "../theme";
import { showMainWindow, subscribeAppNavigation } from "../windows";
import { installReplacedWorkflowReturn } from "../windows/matrixWindow";
import { isNavigationItemActive, isSupportLinkActive } from "./activeNavigation";
import { SegmentedSwitch } from "./SegmentedSwitch";
import { sideNavigationItems, supportPath } from "./sideNavigationItems";
import "./MainLayout.css";

const themeChoices: readonly ThemeName[] = ["dark", "light"];
const languageChoices: readonly Language[] = ["ru", "en"];

function navigationLinkClass(active: boolean): string {
  return active ? "main-nav-link main-nav-link-active" : "main-nav-link";
}

export function MainLayout() {
  const { language, setLanguage, t } = useI18n();
  const { theme, setTheme } = useTheme();
  const updateStatus = useUpdateStatus();
  const navigate = useNavigate();
  const { pathname } = useLocation();

  useEffect(() => subscribeAppNavigation((path) => navigate(path)), [navigate]);

  // The main window keeps the records of the projects that are not open in the database.
  useEffect(() => {
    void startProjectRecordsKeeping();
  }, []);

  // This page never closes, so it brings back the workflow window a matrix window stood in for,
  // whichever page opened that matrix.
  useEffect(() => {
    let removed = false;
    let unlisten: (() => void) | null = null;
    installReplacedWorkflowReturn()
      .then((stop) => {
        if (removed) stop();
        else unlisten = stop;
      })
      .catch(() => undefined);
    return () => {
      removed = true;
      unlisten?.();
    };
  }, []);

  useEffect(() => {
    showMainWindow().catch((error: unknown) => console.error("Could not show the main window:", error));
  }, []);

  const supportActive = isSupportLinkActive(pathname);

  return (
    <div className="korvi-window main-layout">
      <nav className="main-nav">
        <header className="main-nav-header">
          <p className="main-nav-product">Korvi</p>
          <p className="main-nav-subtitle">{t("app.subtitle")}</p>
        </header>
        <div className="main-nav-items">
          {sideNavigationItems.map((item) => {
            const active = isNavigationItemActive(item, pathname);
            return (
              <Link
                key={item.to}
                to={item.to}
                className={navigationLinkClass(active)}
                aria-current={active ? "page" : undefined}
              >
                {t(item.labelKey)}
              </Link>
            );
          })}
        </div>
        <div className="main-nav-section">
          <Link
            to={supportPath}
            className={navigationLinkClass(supportActive)}
            aria-current={supportActive ? "page" : undefined}
          >
            <span>{t("nav.support")}</span>
            {updateStatus === "available" && (
              <span className="main-nav-update-dot" role="img" aria-label={t("support.update.available")} />
            )}
          </Link>
        </div>
        <div className="main-nav-section main-nav-switches">
          <SegmentedSwitch
            label={t("settings.theme")}
            choices={themeChoices.map((value) => ({ value, caption: t(themeTextKey(value)).toUpperCase() }))}
            selected={theme}
            onSelect={setTheme}
          />
          <SegmentedSwitch
            label={t("settings.language")}
            choices={languageChoices.map((value) => ({ value, caption: value.toUpperCase() }))}
            selected={language}
            onSelect={setLanguage}
          />
        </div>
      </nav>
      <main className="main-page-area">
        <Outlet />
      </main>
    </div>
  );
}
