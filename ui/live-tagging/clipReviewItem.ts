// What a clip review plays is one register's clip: the record belongs to the register feed.
export type { ClipReviewItem } from "./registerFeedStore";
