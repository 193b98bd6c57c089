#include "src/command_table.h"
#include "src/commands/export/export_flows.h"

namespace korvi {

namespace {

namespace ex = export_video;

Result<Value> respond(Result<ex::ExportResponse> response) {
  if (!response) return std::unexpected(std::move(response.error()));
  return ex::serialize_export_response(*response);
}

// Arguments are read in the command's order; the first that cannot be read is the answer.
Result<Value> single_clip_arm(const ArgumentReader& args, framework::AppHandle&) {
  auto source_path = args.path("sourcePath");
  if (!source_path) return std::unexpected(source_path.error());
  auto output_dir = args.path("outputDir");
  if (!output_dir) return std::unexpected(output_dir.error());
  auto output_name = args.path("outputName");
  if (!output_name) return std::unexpected(output_name.error());
  auto start = args.number("clipStartSeconds");
  if (!start) return std::unexpected(start.error());
  auto end = args.number("clipEndSeconds");
  if (!end) return std::unexpected(end.error());
  auto clip_name = args.optional_text("clipName");
  if (!clip_name) return std::unexpected(clip_name.error());
  auto notes = args.optional_text("notes");
  if (!notes) return std::unexpected(notes.error());
  auto settings =
      args.optional<ex::VideoExportSettings>("settings", ex::deserialize_video_export_settings);
  if (!settings) return std::unexpected(settings.error());
  return respond(ex::export_single_clip(
      {std::move(*source_path), std::move(*output_dir), std::move(*output_name), *start, *end,
       std::move(*clip_name), std::move(*notes), std::move(*settings)}));
}

// The two joined exports read the folder, the name, their items and the settings, in that order.
template <class Item>
Result<Value> joined_arm(const ArgumentReader& args, std::string_view items_key,
                         Result<std::vector<Item>> (*read_items)(const Value&),
                         Result<ex::ExportResponse> (*body)(
                             const std::string&, const std::string&, const std::vector<Item>&,
                             const std::optional<ex::VideoExportSettings>&,
                             const ex::FfmpegLimits&)) {
  auto output_dir = args.path("outputDir");
  if (!output_dir) return std::unexpected(output_dir.error());
  auto output_name = args.path("outputName");
  if (!output_name) return std::unexpected(output_name.error());
  auto items = args.required<std::vector<Item>>(items_key, read_items);
  if (!items) return std::unexpected(items.error());
  auto settings =
      args.optional<ex::VideoExportSettings>("settings", ex::deserialize_video_export_settings);
  if (!settings) return std::unexpected(settings.error());
  return respond(body(*output_dir, *output_name, *items, *settings, ex::FfmpegLimits{}));
}

}  // namespace

std::vector<CommandEntry> export_command_arms() {
  return {
      {"export_single_clip", CommandMode::sync, single_clip_arm},
      {"export_selected_list", CommandMode::sync,
       [](const ArgumentReader& args, framework::AppHandle&) {
         return joined_arm<ex::ClipListSegment>(
             args, "clips", ex::deserialize_clip_list_segment_list, ex::export_selected_list);
       }},
      {"export_presentation_timeline", CommandMode::sync,
       [](const ArgumentReader& args, framework::AppHandle&) {
         return joined_arm<ex::PresentationTimelineSegment>(args, "timeline",
                                                            ex::deserialize_presentation_timeline,
                                                            ex::export_presentation_timeline);
       }},
  };
}

}  // namespace korvi
