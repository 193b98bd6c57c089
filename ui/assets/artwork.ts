// URLs of the product family's images in the built pages (keys of the asset table).
export { default as zantroveLogoUrl } from "./generated/zantrove-logo.png";
export { default as korviIconUrl } from "./generated/korvi-icon.png";
