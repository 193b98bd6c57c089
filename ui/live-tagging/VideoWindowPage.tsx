import { useEffect, useMemo, useState } from "react";
import { useParams } from "react-router-dom";
import { useI18n } from "../i18n";
import type { PresentationTitleCard } from "../presentations/presentationTypes";
import { subscribePresentationPlayback } from "../presentations/presentationsStore";
import { readVideoWindowSession } from "../shell/windows/videoWindowSessions";
import { installClipReviewHotkeys, subscribeClipReview } from "./playbackSync";
import { installRuntimeShortcutForwarding } from "./runtimeShortcuts";
import { TitleCardOverlay } from "./TitleCardOverlay";
import { VideoPlayer } from "./VideoPlayer";
import "./VideoWindowPage.css";

export function VideoWindowPage() {
  const { sessionId = "" } = useParams();
  const { t } = useI18n();
  const session = useMemo(() => (sessionId ? readVideoWindowSession(sessionId) : null), [sessionId]);
  const [titleCard, setTitleCard] = useState<PresentationTitleCard | null>(null);

  // Forwarding reads the clock in the capture phase, before this window's player seeks on J or L.
  useEffect(() => installRuntimeShortcutForwarding(), []);
  useEffect(() => installClipReviewHotkeys(), []);

  useEffect(() => {
    const stopPresentation = subscribePresentationPlayback((message) => {
      setTitleCard(message.type === "presentation-playback:title-card" ? message.titleCard : null);
    });
    const stopReviews = subscribeClipReview((message) => {
      if (message.type === "clip-review:start") setTitleCard(null);
    });
    return () => {
      stopPresentation();
      stopReviews();
    };
  }, []);

  if (!session) {
    return (
      <div className="video-window video-window-missing">
        <div className="video-window-missing-box">
          <span className="video-window-eyebrow">{t("videoWindow.eyebrow")}</span>
          <strong>{t("videoWindow.notFound")}</strong>
          <span>{t("videoWindow.openFromMain")}</span>
        </div>
      </div>
    );
  }

  return (
    <div className="video-window">
      <header className="video-window-header">
        <span className="video-window-eyebrow">{t("videoWindow.eyebrow")}</span>
        <span className="video-window-filename">{session.filename}</span>
      </header>
      <main className="video-window-body">
        {titleCard ? (
          <TitleCardOverlay titleCard={titleCard} />
        ) : (
          <VideoPlayer videoPath={session.path} videoFilename={session.filename} publishesPlaybackClock />
        )}
      </main>
    </div>
  );
}
