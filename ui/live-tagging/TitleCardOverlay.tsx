import { useI18n } from "../i18n";
import type { PresentationTitleCard } from "../presentations/presentationTypes";
import {
  defaultTitleCardBackground,
  layerBoxStyle,
  layersInDrawingOrder,
  textAlignment,
  titleCardHasContent,
} from "./titleCardRules";
import "./TitleCardOverlay.css";

interface TitleCardOverlayProps {
  titleCard: PresentationTitleCard;
}

// Every text of a card is drawn as text: a card comes from storage that any window writes.
export function TitleCardOverlay({ titleCard }: TitleCardOverlayProps) {
  const { t } = useI18n();
  const background = titleCard.backgroundColor || defaultTitleCardBackground;
  if (!titleCardHasContent(titleCard)) {
    return (
      <div className="title-card-overlay" style={{ background }}>
        <div className="title-card-empty">{t("presentation.emptyTitleCard")}</div>
      </div>
    );
  }
  const layers = layersInDrawingOrder(titleCard.layers);
  return (
    <div
      className="title-card-overlay"
      data-testid="title-card-overlay"
      style={{
        backgroundColor: background,
        backgroundImage: titleCard.backgroundImage ? `url(${JSON.stringify(titleCard.backgroundImage)})` : undefined,
      }}
    >
      {layers.length === 0 && <div className="title-card-name">{titleCard.name}</div>}
      {layers.map((layer) =>
        layer.type === "image" ? (
          <div key={layer.id} className="title-card-layer" style={layerBoxStyle(layer)}>
            {layer.src && <img className="title-card-image" src={layer.src} alt="" draggable={false} />}
          </div>
        ) : (
          <div
            key={layer.id}
            className="title-card-layer title-card-text"
            style={{
              ...layerBoxStyle(layer),
              ...textAlignment(layer.align),
              color: layer.color,
              fontFamily: layer.fontFamily,
              fontSize: `${layer.fontSize}px`,
            }}
          >
            <span>{layer.text}</span>
          </div>
        ),
      )}
    </div>
  );
}
