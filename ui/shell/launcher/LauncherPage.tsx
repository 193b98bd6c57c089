import { useCallback, useEffect, useRef, useState } from "react";
import { registerForAutomation } from "../../framework";
import { DatabaseRecoveryPanel } from "../../data/DatabaseRecoveryPanel";
import { useI18n, type Language } from "../../i18n";
import { LauncherActionButton } from "./LauncherActionButton";
import { launcherCopy } from "./launcherCopy";
import { LauncherDialog } from "./LauncherDialog";
import { LauncherErrorScreen } from "./LauncherErrorScreen";
import { LauncherFrame } from "./LauncherFrame";
import { LauncherLanguageSwitch } from "./LauncherLanguageSwitch";
import { LauncherLoadingScreen } from "./LauncherLoadingScreen";
import { canLaunchProduct, launcherProducts, type LauncherProduct } from "./launcherProducts";
import { createLauncherReactions, type LauncherWindowOperations } from "./launcherReactions";
import {
  checkingState,
  relabelLauncherState,
  withRecoveryMessage,
  withRecoveryReport,
  type LauncherState,
} from "./launcherState";
import { isolateLauncher, showLauncherWindow, sizeLauncherCompact, sizeLauncherForWorkspace } from "./launcherWindow";
import { launchProduct } from "./launchProduct";
import { loadLauncherState } from "./loadLauncherState";
import { ProductTile } from "./ProductTile";
import { SupportDialogContent } from "./SupportDialogContent";
import { UpdatesDialogContent } from "./UpdatesDialogContent";

type LauncherDialogKind = "support" | "updates" | null;

const launcherWindowOperations: LauncherWindowOperations = {
  sizeForWorkspace: sizeLauncherForWorkspace,
  sizeCompact: sizeLauncherCompact,
  show: showLauncherWindow,
  isolate: isolateLauncher,
};

export function LauncherPage() {
  const { language, setLanguage } = useI18n();
  const copy = launcherCopy[language];
  const [state, setState] = useState<LauncherState>(checkingState);
  const [dialog, setDialog] = useState<LauncherDialogKind>(null);
  // Only the launcher's own language switch (and the first render) loads the state again; a
  // language chosen in another window changes the texts alone, so a hidden launcher stays hidden.
  const [loadRequest, setLoadRequest] = useState(0);
  const [reactions] = useState(() => createLauncherReactions(launcherWindowOperations));
  const copyRef = useRef(copy);
  const stateRef = useRef(state);
  stateRef.current = state;

  const applyState = useCallback(
    (next: LauncherState) => {
      setState(next);
      reactions.statusChanged(next.status);
    },
    [reactions],
  );

  useEffect(() => loadLauncherState(applyState, () => copyRef.current), [applyState, loadRequest]);

  useEffect(() => {
    const previous = copyRef.current;
    if (previous === copy) return;
    copyRef.current = copy;
    setState((current) => relabelLauncherState(current, previous, copy));
  }, [copy]);

  useEffect(() => {
    registerForAutomation("launcher", { status: () => stateRef.current.status, settled: () => reactions.settled() });
  }, [reactions]);

  const onLanguageChange = (next: Language) => {
    setLanguage(next);
    if (next === language) return;
    setDialog(null);
    setLoadRequest((request) => request + 1);
  };

  const onLaunchProduct = (product: LauncherProduct) => {
    if (!canLaunchProduct(product)) return;
    reactions.dropPendingShow();
    void launchProduct(product).catch((error: unknown) => console.error(error));
  };

  if (state.status === "checking") {
    return <LauncherFrame copy={copy} body={<LauncherLoadingScreen copy={copy} />} />;
  }

  if (state.status === "recovery") {
    return (
      <LauncherFrame
        compact
        copy={copy}
        body={
          <DatabaseRecoveryPanel
            copy={copy}
            message={state.message}
            recoveryStatus={state.recoveryStatus}
            onContinue={() => void loadLauncherState(applyState, () => copyRef.current)}
            onMessage={(message) => setState((current) => withRecoveryMessage(current, message))}
            onStatusChange={(report, message) => setState((current) => withRecoveryReport(current, report, message))}
          />
        }
      />
    );
  }

  if (state.status === "error") {
    return <LauncherFrame compact copy={copy} body={<LauncherErrorScreen detail={state.message} cause={state.cause} />} />;
  }

  return (
    <LauncherFrame
      copy={copy}
      body={
        <>
          <div className="launcher-tiles">
            {launcherProducts.map((product) => (
              <ProductTile key={product.id} product={product} copy={copy} onLaunchProduct={onLaunchProduct} />
            ))}
          </div>
          <div className="launcher-actions">
            <LauncherLanguageSwitch copy={copy} language={language} onChange={onLanguageChange} />
            <LauncherActionButton title={copy.support} onClick={() => setDialog("support")} />
            <LauncherActionButton title={copy.updates} onClick={() => setDialog("updates")} />
          </div>
          {dialog === "support" && (
            <LauncherDialog title={copy.supportCenter} closeLabel={copy.close} onClose={() => setDialog(null)}>
              <SupportDialogContent copy={copy} />
            </LauncherDialog>
          )}
          {dialog === "updates" && (
            <LauncherDialog title={copy.updatesCenter} closeLabel={copy.close} onClose={() => setDialog(null)}>
              <UpdatesDialogContent copy={copy} />
            </LauncherDialog>
          )}
        </>
      }
    />
  );
}
