import { useCallback, useEffect, useMemo, useRef, useState, type MouseEvent } from "react";
import { moveInactiveProjectsOut, moveProjectRecordsBack, readStoredPresentations } from "../../data/projectRecordsArchive";
import { translate, useI18n } from "../../i18n";
import { userFacingErrorMessage } from "../../live-tagging/userFacingErrorMessage";
import {
  activatePresentation,
  createPresentation,
  defaultPresentationStorageLocation,
  deletePresentation,
  readAllPresentations,
  subscribePresentations,
  type Presentation,
} from "../../presentations/presentationsStore";
import { ConfirmDialog } from "../../workflows/ConfirmDialog";
import { minimizeMainWindow, openPlaylistWindow } from "../windows";
import { formatUpdatedAt } from "./formatUpdatedAt";
import { announceInPage, presentationsChangedEvent } from "./libraryEvents";
import { openFirstPresentationClip } from "./presentationOpening";
import "./library.css";

function readPresentations(): Presentation[] {
  return readAllPresentations().presentations;
}

// The local ones and those of the projects kept in the database, newest first, each once (a
// presentation found in both places is the local one: that is where it changes).
function mergedPresentations(local: Presentation[], stored: Presentation[]): Presentation[] {
  const known = new Set(local.map((presentation) => presentation.presentationId));
  const all = [...local, ...stored.filter((presentation) => !known.has(presentation.presentationId))];
  return all.sort((a, b) => Date.parse(b.updatedAt) - Date.parse(a.updatedAt) || 0);
}

export function PresentationsPage() {
  const { t } = useI18n();
  const [localPresentations, setPresentations] = useState<Presentation[]>(readPresentations);
  const [storedPresentations, setStoredPresentations] = useState<Presentation[]>([]);
  const presentations = useMemo(
    () => mergedPresentations(localPresentations, storedPresentations),
    [localPresentations, storedPresentations],
  );
  const [formOpen, setFormOpen] = useState(false);
  const [name, setName] = useState(() => translate("presentations.defaultName"));
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [deletingId, setDeletingId] = useState<string | null>(null);
  const [waiting, setWaiting] = useState<Presentation | null>(null);
  const [error, setError] = useState<string | null>(null);
  const deleting = useRef(false);

  const rereadStored = useCallback(() => {
    readStoredPresentations()
      .then(setStoredPresentations)
      .catch((failure: unknown) => console.error("Could not read the presentations kept in the database:", failure));
  }, []);

  const reread = useCallback(() => {
    const list = readPresentations();
    setPresentations(list);
    rereadStored();
    return list;
  }, [rereadStored]);

  useEffect(() => rereadStored(), [rereadStored]);

  // Every snapshot message, this window's own included, means a fresh read of all keys.
  useEffect(
    () =>
      subscribePresentations(() => {
        const list = reread();
        setSelectedId((selected) => (list.some((p) => p.presentationId === selected) ? selected : null));
      }),
    [reread],
  );

  const toggleForm = () => {
    setError(null);
    setFormOpen((open) => !open);
  };

  const create = () => {
    setError(null);
    try {
      createPresentation({ name, storageLocation: defaultPresentationStorageLocation(), clips: [] });
      reread();
      setName(t("presentations.defaultName"));
      setFormOpen(false);
    } catch (failure) {
      setError(userFacingErrorMessage(failure, t("errors.createPresentation")));
    }
  };

  const open = async (presentation: Presentation) => {
    if (presentation.projectId !== null) {
      // Its project's records come back from the database first; the playlist window reads them.
      try {
        await moveProjectRecordsBack(presentation.projectId);
      } catch (failure) {
        setError(userFacingErrorMessage(failure, t("errors.openPresentation")));
        return;
      }
    }
    const active = activatePresentation(presentation.presentationId, presentation.projectId);
    if (!active) {
      setError(t("errors.openPresentation"));
      return;
    }
    setError(null);
    // Window failures are not the coach's to act on here; the steps after a failing one are skipped.
    try {
      await openPlaylistWindow({ placement: "presentation" });
      await openFirstPresentationClip(active);
      await minimizeMainWindow();
    } catch (failure) {
      console.error("Could not open the presentation windows:", failure);
    }
    void moveInactiveProjectsOut().catch((failure: unknown) => console.error(failure));
  };

  const askDelete = (event: MouseEvent, presentation: Presentation) => {
    event.stopPropagation();
    setSelectedId(presentation.presentationId);
    if (!deleting.current) setWaiting(presentation);
  };

  const confirmDelete = async () => {
    if (!waiting || deleting.current) return;
    deleting.current = true;
    setDeletingId(waiting.presentationId);
    setError(null);
    try {
      // A presentation kept in the database is deleted where the store keeps it: its project's
      // records come back, the store deletes it, and the project moves out again.
      const stored = storedPresentations.some((entry) => entry.presentationId === waiting.presentationId);
      if (stored && waiting.projectId !== null) await moveProjectRecordsBack(waiting.projectId);
      const deleted = deletePresentation(waiting.presentationId, waiting.projectId);
      if (stored) await moveInactiveProjectsOut();
      if (deleted) {
        reread();
        setSelectedId(null);
        announceInPage(presentationsChangedEvent);
      } else {
        setError(t("errors.deletePresentation"));
      }
    } catch (failure) {
      setError(userFacingErrorMessage(failure, t("errors.deletePresentation")));
    } finally {
      deleting.current = false;
      setDeletingId(null);
      setWaiting(null);
    }
  };

  return (
    <div className="library-page">
      <section className="korvi-panel library-panel">
        <header className="library-header">
          <div className="library-header-texts">
            <p className="korvi-label library-eyebrow">{t("presentations.eyebrow")}</p>
            <h1 className="library-title">{t("presentations.title")}</h1>
          </div>
          <button type="button" className="korvi-button-primary library-button" onClick={toggleForm}>
            {t("presentations.new")}
          </button>
        </header>
        {formOpen && (
          <form
            className="library-form"
            onSubmit={(event) => {
              event.preventDefault();
              create();
            }}
          >
            <label className="korvi-label library-form-label" htmlFor="presentation-name">
              {t("presentations.presentationName")}
            </label>
            <input
              id="presentation-name"
              className="korvi-input library-form-input"
              value={name}
              onChange={(event) => setName(event.target.value)}
            />
            <div className="library-form-buttons">
              <button type="submit" className="korvi-button-primary library-button">
                {t("common.create")}
              </button>
              <button type="button" className="library-button library-button-outlined" onClick={() => setFormOpen(false)}>
                {t("common.cancel")}
              </button>
            </div>
          </form>
        )}
        {error !== null && (
          <div className="library-banner" role="alert">
            {error}
          </div>
        )}
        {presentations.length === 0 ? (
          <p className="korvi-empty-state library-empty">{t("presentations.empty")}</p>
        ) : (
          <ul className="library-list">
            {presentations.map((presentation) => {
              const selected = presentation.presentationId === selectedId;
              const rowDeleting = presentation.presentationId === deletingId;
              return (
                <li
                  key={`${presentation.projectId ?? ""}:${presentation.presentationId}`}
                  className={`library-row library-row-stacked library-row-selectable${selected ? " library-row-selected" : ""}`}
                  aria-selected={selected}
                  data-presentation-id={presentation.presentationId}
                  onClick={() => setSelectedId(presentation.presentationId)}
                >
                  <div className="library-row-texts">
                    <p className="library-row-name">{presentation.name}</p>
                    <p className="library-row-detail">{t("common.clipCount", { count: presentation.clips.length })}</p>
                    <p className="korvi-data library-row-date">
                      {t("projects.updated", { date: formatUpdatedAt(presentation.updatedAt) })}
                    </p>
                  </div>
                  <div className="library-row-buttons">
                    <button
                      type="button"
                      className="korvi-button-primary library-button"
                      onClick={(event) => {
                        event.stopPropagation();
                        void open(presentation);
                      }}
                    >
                      {t("common.open")}
                    </button>
                    <button
                      type="button"
                      className="library-button library-button-danger"
                      disabled={rowDeleting}
                      onClick={(event) => askDelete(event, presentation)}
                    >
                      {rowDeleting ? t("common.deleting") : t("common.delete")}
                    </button>
                  </div>
                </li>
              );
            })}
          </ul>
        )}
      </section>
      {waiting && (
        <ConfirmDialog
          title={t("deleteConfirm.presentation")}
          body={t("deleteConfirm.actionCannotBeUndone")}
          confirmLabel={t("confirm.yes")}
          cancelLabel={t("confirm.no")}
          onConfirm={() => void confirmDelete()}
          onCancel={() => setWaiting(null)}
        />
      )}
    </div>
  );
}
