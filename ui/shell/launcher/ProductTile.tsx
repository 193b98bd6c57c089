import type { LauncherCopy } from "./launcherCopy";
import { canLaunchProduct, type LauncherProduct } from "./launcherProducts";

export interface ProductTileProps {
  product: LauncherProduct;
  copy: Readonly<LauncherCopy>;
  onLaunchProduct: (product: LauncherProduct) => void;
}

export function ProductTile({ product, copy, onLaunchProduct }: ProductTileProps) {
  const launchable = canLaunchProduct(product);
  return (
    <button
      type="button"
      className={`launcher-tile ${launchable ? "launcher-tile--launchable" : "launcher-tile--unavailable"}`}
      disabled={!launchable}
      data-product={product.id}
      onClick={() => onLaunchProduct(product)}
    >
      <span className="launcher-tile__upper">
        <span className="launcher-tile__icon">
          <img src={product.icon} alt="" draggable={false} />
        </span>
        <span className="launcher-tile__text">
          <span className="launcher-tile__name">{product.name}</span>
          <span className="launcher-tile__description">{copy.korviDescription}</span>
        </span>
      </span>
      <span className="launcher-tile__lower">
        {launchable ? (
          <span className="launcher-tile__action korvi-data">
            <span>
              {copy.open} {product.name}
            </span>
            <span className="launcher-tile__arrow" aria-hidden="true">
              →
            </span>
          </span>
        ) : (
          <span className="launcher-tile__unavailable korvi-data">{copy.productUnavailable}</span>
        )}
      </span>
    </button>
  );
}
