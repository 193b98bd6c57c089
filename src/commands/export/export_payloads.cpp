#include "src/commands/export/export_payloads.h"

namespace korvi::export_video {

namespace {

constexpr RecordField kClipFields[] = {{"sourcePath", true},
                                       {"clipStartSeconds", true},
                                       {"clipEndSeconds", true},
                                       {"clipName", true},
                                       {"notes", true}};
constexpr RecordShape kClipListSegmentShape{"struct ClipListSegment", kClipFields};
constexpr RecordShape kClipVariantShape{"struct variant PresentationTimelineSegment::Clip",
                                        kClipFields, ArrayOverflow::elements_in_sequence};

constexpr RecordField kTitleCardFields[] = {
    {"id", true}, {"durationSeconds", true}, {"imageDataUrl", true}};
constexpr RecordShape kTitleCardVariantShape{
    "struct variant PresentationTimelineSegment::TitleCard", kTitleCardFields,
    ArrayOverflow::elements_in_sequence};

constexpr RecordField kSettingsFields[] = {
    {"resolution", true},  {"maintainOriginalResolution", true},
    {"quality", true},     {"fps", true},
    {"exportAudio", true}, {"showClipName", true},
    {"showNotes", true},   {"textPosition", true}};
constexpr RecordShape kSettingsShape{"struct VideoExportSettings", kSettingsFields};

constexpr std::string_view kTimelineName = "internally tagged enum PresentationTimelineSegment";

Result<ClipListSegment> read_clip(const Value& value, const RecordShape& shape) {
  ClipListSegment clip;
  auto read = read_record(value, shape, [&](std::size_t index, const Value& field) -> Result<void> {
    switch (index) {
      case 0:
        return assign(clip.source_path, read_path(field));
      case 1:
        return assign(clip.clip_start_seconds, read_real(field));
      case 2:
        return assign(clip.clip_end_seconds, read_real(field));
      case 3:
        return assign(clip.clip_name, read_text(field));
      default:
        return assign(clip.notes, read_text(field));
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return clip;
}

Result<TitleCardSegment> read_title_card(const Value& value) {
  TitleCardSegment card;
  auto read = read_record(value, kTitleCardVariantShape,
                          [&](std::size_t index, const Value& field) -> Result<void> {
                            switch (index) {
                              case 0:
                                return assign(card.id, read_text(field));
                              case 1:
                                return assign(card.duration_seconds, read_real(field));
                              default:
                                return assign(card.image_data_url, read_text(field));
                            }
                          });
  if (!read) return std::unexpected(std::move(read.error()));
  return card;
}

enum class TimelineVariant { clip, title_card };

Result<TimelineVariant> read_discriminator(const Value& value) {
  if (!value.is_string()) return std::unexpected(invalid_type(value, "variant identifier"));
  if (value.as_string() == "clip") return TimelineVariant::clip;
  if (value.as_string() == "titleCard") return TimelineVariant::title_card;
  return std::unexpected("unknown variant `" + value.as_string() +
                         "`, expected `clip` or `titleCard`");
}

Result<PresentationTimelineSegment> read_variant(TimelineVariant variant, const Value& fields) {
  if (variant == TimelineVariant::clip) {
    auto clip = read_clip(fields, kClipVariantShape);
    if (!clip) return std::unexpected(std::move(clip.error()));
    return PresentationTimelineSegment(std::move(*clip));
  }
  auto card = read_title_card(fields);
  if (!card) return std::unexpected(std::move(card.error()));
  return PresentationTimelineSegment(std::move(*card));
}

}  // namespace

Result<ClipListSegment> deserialize_clip_list_segment(const Value& value) {
  return read_clip(value, kClipListSegmentShape);
}

Result<std::vector<ClipListSegment>> deserialize_clip_list_segment_list(const Value& value) {
  return read_list<ClipListSegment>(value, deserialize_clip_list_segment);
}

Result<PresentationTimelineSegment> deserialize_presentation_timeline_segment(const Value& value) {
  if (value.is_object()) {
    std::optional<TimelineVariant> variant;
    framework::json::Object rest;
    for (const auto& member : value.as_object()) {
      if (member.key != "type") {
        rest.push_back(member);
        continue;
      }
      if (variant) return std::unexpected("duplicate field `type`");
      auto discriminator = read_discriminator(member.value);
      if (!discriminator) return std::unexpected(std::move(discriminator.error()));
      variant = *discriminator;
    }
    if (!variant) return std::unexpected("missing field `type`");
    return read_variant(*variant, Value(std::move(rest)));
  }
  if (value.is_array()) {
    const auto& items = value.as_array();
    if (items.empty()) return std::unexpected("missing field `type`");
    auto discriminator = read_discriminator(items.front());
    if (!discriminator) return std::unexpected(std::move(discriminator.error()));
    return read_variant(*discriminator,
                        Value(framework::json::Array(items.begin() + 1, items.end())));
  }
  return std::unexpected(invalid_type(value, kTimelineName));
}

Result<std::vector<PresentationTimelineSegment>> deserialize_presentation_timeline(
    const Value& value) {
  return read_list<PresentationTimelineSegment>(value, deserialize_presentation_timeline_segment);
}

Result<VideoExportSettings> deserialize_video_export_settings(const Value& value) {
  VideoExportSettings settings;
  auto read = read_record(
      value, kSettingsShape, [&](std::size_t index, const Value& field) -> Result<void> {
        switch (index) {
          case 0:
            return assign(settings.resolution, read_text(field));
          case 1:
            return assign(settings.maintain_original_resolution, read_boolean(field));
          case 2:
            return assign(settings.quality, read_text(field));
          case 3:
            return assign(settings.fps, read_text(field));
          case 4:
            return assign(settings.export_audio, read_boolean(field));
          case 5:
            return assign(settings.show_clip_name, read_boolean(field));
          case 6:
            return assign(settings.show_notes, read_boolean(field));
          default:
            return assign(settings.text_position, read_text(field));
        }
      });
  if (!read) return std::unexpected(std::move(read.error()));
  return settings;
}

Result<std::optional<VideoExportSettings>> deserialize_optional_video_export_settings(
    const Value& value) {
  if (value.is_null()) return std::optional<VideoExportSettings>();
  auto settings = deserialize_video_export_settings(value);
  if (!settings) return std::unexpected(std::move(settings.error()));
  return std::optional<VideoExportSettings>(std::move(*settings));
}

Value serialize_export_response(const ExportResponse& response) {
  return Value::object({{"outputPath", response.output_path}});
}

}  // namespace korvi::export_video
