import { useState } from "react";
import { PageHeader } from "../../data/PageHeader";
import { useI18n } from "../../i18n";
import { appBuildInfo } from "./appBuildInfo";
import { checkForUpdates } from "./checkForUpdates";
import { SupportInfoRow, type SupportInfoTone } from "./SupportInfoRow";
import { initialPageStatus, readUpdateStatus, updateStatusLabel, type UpdateStatus } from "./updateStatus";
import "./SupportPage.css";

function statusTone(status: UpdateStatus): SupportInfoTone {
  if (status === "available") return "accent";
  if (status === "error") return "danger";
  return "default";
}

export function SupportPage() {
  const { t } = useI18n();
  const [status, setStatus] = useState<UpdateStatus>(() => initialPageStatus(readUpdateStatus()));
  const [message, setMessage] = useState("");
  const checking = status === "checking";

  const startCheck = () => {
    if (checking) return;
    setMessage("");
    checkForUpdates(navigator.onLine, setStatus, (outcome) =>
      setMessage(outcome === "error" ? t("support.offlineMessage") : ""),
    );
  };

  return (
    <div className="support-page">
      <PageHeader eyebrow={t("support.eyebrow")} title={t("support.title")} description={t("support.description")} />
      <div className="support-panels">
        <section className="korvi-panel support-panel support-panel-main">
          <h2 className="korvi-label support-heading">{t("support.appInfo")}</h2>
          <dl className="support-info-list">
            <SupportInfoRow label={t("support.version")} value={appBuildInfo.version} />
            <SupportInfoRow label={t("support.build")} value={appBuildInfo.buildTag} />
            <SupportInfoRow label={t("support.buildChannel")} value={appBuildInfo.buildChannel} />
            <SupportInfoRow label={t("support.buildDate")} value={appBuildInfo.buildDate} />
          </dl>
        </section>
        <div className="korvi-panel support-panel support-panel-side">
          <section className="support-section">
            <h2 className="korvi-label support-heading">{t("support.updates")}</h2>
            <dl className="support-info-list">
              <SupportInfoRow label={t("support.status")} value={updateStatusLabel(status, t)} tone={statusTone(status)} />
            </dl>
            {message !== "" && <p className="support-message">{message}</p>}
            <div className="support-actions">
              <button type="button" className="support-check-button" disabled={checking} onClick={startCheck}>
                {checking ? t("support.checking") : t("support.checkUpdates")}
              </button>
              {status === "available" && (
                <button type="button" className="support-download-button">
                  {t("support.downloadUpdate")}
                </button>
              )}
            </div>
          </section>
          <section className="support-section support-contact">
            <h2 className="korvi-label support-heading">{t("support.contact")}</h2>
            <p className="support-email">{appBuildInfo.supportEmail}</p>
            <p className="support-message">{t("support.contactDescription")}</p>
          </section>
        </div>
      </div>
    </div>
  );
}
