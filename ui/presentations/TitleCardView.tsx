import type { CSSProperties } from "react";
import { layerBoxStyle, layersInDrawingOrder, textAlignment } from "../live-tagging/titleCardRules";
import { titleCardLayerSpace, type PresentationTitleCard, type TitleCardLayer } from "./presentationTypes";
import "./TitleCardView.css";

// Text scales with the window's height, as the card's 360-unit height is stretched to the stage.
export function titleCardFontSize(fontSize: number): string {
  return `${(fontSize / titleCardLayerSpace.height) * 100}vh`;
}

export function TitleCardLayerView({ layer }: { layer: TitleCardLayer }) {
  const box = layerBoxStyle(layer);
  if (layer.type === "image") {
    return (
      <div className="title-card-view-layer" style={box} data-layer-type="image">
        {layer.src && <img className="title-card-view-image" src={layer.src} alt="" draggable={false} />}
      </div>
    );
  }
  const style: CSSProperties = {
    ...box,
    ...textAlignment(layer.align),
    color: layer.color,
    fontFamily: layer.fontFamily,
    fontSize: titleCardFontSize(layer.fontSize),
  };
  return (
    <div className="title-card-view-layer title-card-view-text" style={style} data-layer-type="text">
      <span>{layer.text}</span>
    </div>
  );
}

// One card over the whole stage; every text is drawn as text, since any window writes the store.
export function TitleCardView({ titleCard }: { titleCard: PresentationTitleCard }) {
  const layers = layersInDrawingOrder(titleCard.layers);
  return (
    <div
      className="title-card-view"
      data-testid="title-card-view"
      style={{
        backgroundColor: titleCard.backgroundColor,
        backgroundImage: titleCard.backgroundImage ? `url(${JSON.stringify(titleCard.backgroundImage)})` : undefined,
      }}
    >
      {layers.length === 0 ? (
        <div className="title-card-view-name">{titleCard.name}</div>
      ) : (
        layers.map((layer) => <TitleCardLayerView key={layer.id} layer={layer} />)
      )}
    </div>
  );
}
