#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "src/commands/export/export_settings.h"
#include "src/commands/record_reader.h"

namespace korvi::export_video {

// One clip of a list export.
struct ClipListSegment {
  std::string source_path;
  double clip_start_seconds = 0;
  double clip_end_seconds = 0;
  std::string clip_name;
  std::string notes;
  bool operator==(const ClipListSegment&) const = default;
};

// A card drawn by the page, shown for a while between clips.
struct TitleCardSegment {
  std::string id;
  double duration_seconds = 0;
  std::string image_data_url;
  bool operator==(const TitleCardSegment&) const = default;
};

// One item of a presentation timeline: a clip or a title card.
using PresentationTimelineSegment = std::variant<ClipListSegment, TitleCardSegment>;

struct ExportResponse {
  std::string output_path;
};

Result<ClipListSegment> deserialize_clip_list_segment(const Value& value);
Result<std::vector<ClipListSegment>> deserialize_clip_list_segment_list(const Value& value);
Result<PresentationTimelineSegment> deserialize_presentation_timeline_segment(const Value& value);
Result<std::vector<PresentationTimelineSegment>> deserialize_presentation_timeline(
    const Value& value);
Result<VideoExportSettings> deserialize_video_export_settings(const Value& value);
// JSON null gives no settings; anything else must be a complete record.
Result<std::optional<VideoExportSettings>> deserialize_optional_video_export_settings(
    const Value& value);

// {"outputPath":"..."}
Value serialize_export_response(const ExportResponse& response);

}  // namespace korvi::export_video
