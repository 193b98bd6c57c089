#include "src/commands/export/export_flows.h"

#include <cmath>
#include <filesystem>

#include "src/commands/export/base64_decoder.h"
#include "src/commands/export/child_process.h"
#include "src/commands/export/clip_boundaries.h"
#include "src/commands/export/export_file_name.h"
#include "src/commands/export/export_files.h"
#include "src/commands/export/export_output.h"
#include "src/commands/export/export_temp_folder.h"
#include "src/commands/export/ffmpeg_command_line.h"
#include "src/commands/export/ffmpeg_listing.h"
#include "src/commands/export/ffmpeg_locator.h"
#include "src/commands/export/png_file.h"
#include "src/commands/export/source_audio_probe.h"
#include "src/commands/export/text_overlay_renderer.h"
#include "src/commands/export/unicode_text.h"

namespace korvi::export_video {

namespace {

constexpr std::string_view kFfmpegNotFound =
    "FFmpeg was not found. Install ffmpeg or set FFMPEG_PATH to the ffmpeg binary.";
constexpr std::string_view kExportFolderMissing = "Export folder is missing.";
constexpr std::string_view kClipBoundariesInvalid = "Clip boundaries are invalid.";
constexpr std::string_view kTitleCardImageInvalid = "Title card image data URL is invalid.";
constexpr std::string_view kStoppedResponding = "FFmpeg stopped responding.";
// The title-card editor's own maximum; a longer card can only come from a foreign caller.
constexpr double kLongestTitleCardSeconds = 60;

std::unexpected<std::string> failure(std::string_view text) {
  return std::unexpected(std::string(text));
}

Result<std::string> find_ffmpeg(const FfmpegLimits& limits) {
  auto program = ffmpeg_candidates(limits);
  if (!program) return failure(kFfmpegNotFound);
  return *program;
}

// FFmpeg reads a path that names no file as a protocol ("concat:", "http://") or a device.
Result<void> check_source_file(const std::string& source_path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(source_path, error)) {
    return failure("Source video file was not found: " + source_path);
  }
  return {};
}

Result<void> check_not_replacing(const std::string& output_path,
                                 const std::vector<std::string>& sources) {
  if (auto source = source_replaced_by(output_path, sources)) {
    return failure("The export file would replace its source video: " + output_path);
  }
  return {};
}

Result<ExportTempFolder> make_temp_folder(std::string_view prefix) {
  auto folder = ExportTempFolder::create(prefix);
  if (!folder) return failure("Could not create export temp folder: " + folder.error());
  return folder;
}

// Every run writes its output to the last argument; its growth counts as progress.
Result<void> run_ffmpeg(const std::string& ffmpeg, const CommandLine& arguments,
                        std::string_view start_prefix, std::string_view failure_text,
                        const FfmpegLimits& limits) {
  const RunLimits run_limits{std::chrono::milliseconds(0), limits.stall,
                             std::filesystem::path(arguments.back())};
  auto run = run_process(ffmpeg, arguments, run_limits);
  if (!run) return failure(std::string(start_prefix) + run.error());
  if (run->stopped) return failure(std::string(start_prefix) + std::string(kStoppedResponding));
  if (!run->succeeded()) return failure(ffmpeg_failure_message(failure_text, run->standard_error));
  return {};
}

// FFmpeg exits with 0 for a clip that starts past the end of its video and writes a file with
// nothing in it; such a file is no export.
Result<void> check_has_video(const std::string& ffmpeg, const std::filesystem::path& output,
                             std::string_view failure_text, const FfmpegLimits& limits) {
  const RunLimits run_limits{std::chrono::milliseconds(0), limits.stall, std::nullopt};
  auto run = run_process(ffmpeg, {"-hide_banner", "-i", output.string()}, run_limits);
  if (!run) return failure(ffmpeg_run_error_message(run.error()));
  if (run->stopped) return failure(ffmpeg_run_error_message(kStoppedResponding));
  if (!listing_has_playable_video(run->standard_error)) return failure(failure_text);
  return {};
}

Result<ExportResponse> place_output(PendingOutput& pending, const std::string& output_path) {
  if (auto moved = pending.commit(); !moved)
    return failure("Could not move the export file into place: " + moved.error());
  return ExportResponse{output_path};
}

// A list or timeline on its way: the segments encoded so far in the export's private folder.
class SegmentedExport {
 public:
  SegmentedExport(std::string ffmpeg, VideoExportSettings settings, ExportTempFolder folder,
                  FfmpegLimits limits)
      : ffmpeg_(std::move(ffmpeg)),
        settings_(std::move(settings)),
        folder_(std::move(folder)),
        limits_(limits) {}

  Result<void> add_clip(std::size_t n, const ClipListSegment& clip, std::string_view failure_text) {
    if (is_blank(clip.source_path)) return failure("A clip is missing its source video path.");
    if (!clip_boundaries_are_valid(clip.clip_start_seconds, clip.clip_end_seconds)) {
      return failure(kClipBoundariesInvalid);
    }
    if (auto found = check_source_file(clip.source_path); !found) return found;
    const std::filesystem::path segment = folder_.file(numbered_file_name("segment_", n, ".mp4"));
    auto overlay = render_text_overlay(folder_.path(), n, clip.clip_name, clip.notes, settings_);
    auto audio = audio_for(clip.source_path);
    if (!audio) return std::unexpected(std::move(audio.error()));
    ClipCommand command{clip.source_path,
                        clip.clip_start_seconds,
                        clip.clip_end_seconds - clip.clip_start_seconds,
                        clip.clip_name,
                        clip.notes,
                        settings_,
                        overlay ? std::optional<std::string>(overlay->string()) : std::nullopt,
                        *audio,
                        segment.string()};
    if (auto run = run_ffmpeg(ffmpeg_, clip_command_line(command),
                              "Could not run FFmpeg: ", failure_text, limits_);
        !run) {
      return run;
    }
    if (auto video = check_has_video(ffmpeg_, segment, failure_text, limits_); !video) return video;
    segments_.push_back(segment);
    return {};
  }

  Result<void> add_title_card(std::size_t n, const TitleCardSegment& card) {
    if (!std::isfinite(card.duration_seconds) || card.duration_seconds <= 0 ||
        card.duration_seconds > kLongestTitleCardSeconds) {
      return failure("Title card \"" + card.id + "\" has an invalid duration.");
    }
    const std::size_t comma = card.image_data_url.find(',');
    if (comma == std::string::npos) return failure(kTitleCardImageInvalid);
    auto image = decode_base64(std::string_view(card.image_data_url).substr(comma + 1));
    if (!image) return failure("Could not decode title card PNG: " + image.error());
    // FFmpeg picks the input format by content, so only a PNG that decodes may reach it.
    if (!decodes_as_png(*image)) return failure(kTitleCardImageInvalid);
    const std::filesystem::path image_path =
        folder_.file(numbered_file_name("title_card_", n, ".png"));
    const std::string_view bytes(reinterpret_cast<const char*>(image->data()), image->size());
    if (auto written = write_whole_file(image_path, bytes); !written) {
      return failure("Could not write title card PNG: " + written.error().cause);
    }
    const std::filesystem::path segment = folder_.file(numbered_file_name("segment_", n, ".mp4"));
    const CommandLine command = title_card_command_line(image_path.string(), card.duration_seconds,
                                                        settings_, segment.string());
    if (auto run = run_ffmpeg(ffmpeg_, command, "Could not run FFmpeg for title card: ",
                              "FFmpeg failed while exporting a title card.", limits_);
        !run) {
      return run;
    }
    segments_.push_back(segment);
    return {};
  }

  Result<void> join(const std::filesystem::path& output, std::string_view failure_text) {
    std::string list;
    for (const auto& segment : segments_) list += concat_list_line(segment);
    const std::filesystem::path list_path = folder_.file("concat.txt");
    if (auto written = write_whole_file(list_path, list); !written) {
      const bool writing = written.error().step == WriteStep::write;
      return failure(std::string(writing ? "Could not write FFmpeg concat list: "
                                         : "Could not create FFmpeg concat list: ") +
                     written.error().cause);
    }
    const ConcatAudio audio =
        settings_.export_audio ? ConcatAudio::follow_timestamps : ConcatAudio::copy;
    if (auto run =
            run_ffmpeg(ffmpeg_, concat_command_line(list_path.string(), output.string(), audio),
                       "Could not run FFmpeg concat: ", failure_text, limits_);
        !run) {
      return run;
    }
    return check_has_video(ffmpeg_, output, failure_text, limits_);
  }

 private:
  // Joined segments must agree on their sound, so a list gives every clip the same audio layout.
  Result<ClipAudio> audio_for(const std::string& source_path) {
    if (!settings_.export_audio) return ClipAudio::source_streams;
    if (!probe_) {
      probe_.emplace(find_ffprobe(ffmpeg_), ffmpeg_,
                     RunLimits{std::chrono::milliseconds(0), limits_.stall, std::nullopt});
    }
    auto audio = probe_->has_audio(source_path);
    if (!audio) return std::unexpected(std::move(audio.error()));
    return *audio ? ClipAudio::normalized_source : ClipAudio::normalized_silence;
  }

  std::string ffmpeg_;
  VideoExportSettings settings_;
  ExportTempFolder folder_;
  FfmpegLimits limits_;
  std::optional<SourceAudioProbe> probe_;
  std::vector<std::filesystem::path> segments_;
};

std::vector<std::string> clip_sources(const std::vector<PresentationTimelineSegment>& timeline) {
  std::vector<std::string> sources;
  for (const auto& item : timeline) {
    if (const auto* clip = std::get_if<ClipListSegment>(&item))
      sources.push_back(clip->source_path);
  }
  return sources;
}

}  // namespace

Result<ExportResponse> export_single_clip(const SingleClipExport& request,
                                          const FfmpegLimits& limits) {
  if (is_blank(request.source_path)) return failure("Source video path is missing.");
  if (is_blank(request.output_dir)) return failure(kExportFolderMissing);
  if (!clip_boundaries_are_valid(request.clip_start_seconds, request.clip_end_seconds)) {
    return failure(kClipBoundariesInvalid);
  }
  if (auto found = check_source_file(request.source_path); !found)
    return std::unexpected(std::move(found.error()));
  auto ffmpeg = find_ffmpeg(limits);
  if (!ffmpeg) return std::unexpected(std::move(ffmpeg.error()));

  const std::string output_path =
      export_output_path(request.output_dir, export_file_name(request.output_name));
  const VideoExportSettings settings = request.settings.value_or(default_export_settings());
  const std::string clip_name = request.clip_name.value_or("");
  const std::string notes = request.notes.value_or("");
  if (auto safe = check_not_replacing(output_path, {request.source_path}); !safe) {
    return std::unexpected(std::move(safe.error()));
  }

  auto folder = make_temp_folder("korvi-single-clip-export-");
  if (!folder) return std::unexpected(std::move(folder.error()));
  auto overlay = render_text_overlay(folder->path(), 0, clip_name, notes, settings);
  auto created = PendingOutput::create(output_path);
  if (!created) return failure("Could not prepare the export file: " + created.error());
  PendingOutput& pending = *created;
  ClipCommand command{request.source_path,
                      request.clip_start_seconds,
                      request.clip_end_seconds - request.clip_start_seconds,
                      clip_name,
                      notes,
                      settings,
                      overlay ? std::optional<std::string>(overlay->string()) : std::nullopt,
                      ClipAudio::source_streams,
                      pending.path().string()};
  constexpr std::string_view kClipFailed = "FFmpeg failed while exporting the clip.";
  auto run = run_ffmpeg(*ffmpeg, clip_command_line(command), "Could not run FFmpeg: ", kClipFailed,
                        limits);
  if (!run) return std::unexpected(std::move(run.error()));
  if (auto video = check_has_video(*ffmpeg, pending.path(), kClipFailed, limits); !video)
    return std::unexpected(std::move(video.error()));
  return place_output(pending, output_path);
}

Result<ExportResponse> export_selected_list(const std::string& output_dir,
                                            const std::string& output_name,
                                            const std::vector<ClipListSegment>& clips,
                                            const std::optional<VideoExportSettings>& settings,
                                            const FfmpegLimits& limits) {
  if (is_blank(output_dir)) return failure(kExportFolderMissing);
  if (clips.empty()) return failure("Selected list has no clips to export.");
  auto ffmpeg = find_ffmpeg(limits);
  if (!ffmpeg) return std::unexpected(std::move(ffmpeg.error()));

  const std::string output_path = export_output_path(output_dir, export_file_name(output_name));
  std::vector<std::string> sources;
  for (const auto& clip : clips) sources.push_back(clip.source_path);
  if (auto safe = check_not_replacing(output_path, sources); !safe)
    return std::unexpected(std::move(safe.error()));
  auto folder = make_temp_folder("korvi-selected-list-export-");
  if (!folder) return std::unexpected(std::move(folder.error()));

  SegmentedExport job(std::move(*ffmpeg), settings.value_or(default_export_settings()),
                      std::move(*folder), limits);
  for (std::size_t n = 0; n < clips.size(); ++n) {
    if (auto added = job.add_clip(n, clips[n], "FFmpeg failed while exporting a list clip.");
        !added) {
      return std::unexpected(std::move(added.error()));
    }
  }
  auto created = PendingOutput::create(output_path);
  if (!created) return failure("Could not prepare the export file: " + created.error());
  PendingOutput& pending = *created;
  if (auto joined =
          job.join(pending.path(), "FFmpeg failed while concatenating the selected list.");
      !joined) {
    return std::unexpected(std::move(joined.error()));
  }
  return place_output(pending, output_path);
}

Result<ExportResponse> export_presentation_timeline(
    const std::string& output_dir, const std::string& output_name,
    const std::vector<PresentationTimelineSegment>& timeline,
    const std::optional<VideoExportSettings>& settings, const FfmpegLimits& limits) {
  if (is_blank(output_dir)) return failure(kExportFolderMissing);
  if (timeline.empty()) return failure("Presentation timeline has no exportable items.");
  auto ffmpeg = find_ffmpeg(limits);
  if (!ffmpeg) return std::unexpected(std::move(ffmpeg.error()));

  const std::string output_path = export_output_path(output_dir, export_file_name(output_name));
  if (auto safe = check_not_replacing(output_path, clip_sources(timeline)); !safe) {
    return std::unexpected(std::move(safe.error()));
  }
  auto folder = make_temp_folder("korvi-presentation-timeline-export-");
  if (!folder) return std::unexpected(std::move(folder.error()));

  SegmentedExport job(std::move(*ffmpeg), settings.value_or(default_export_settings()),
                      std::move(*folder), limits);
  for (std::size_t n = 0; n < timeline.size(); ++n) {
    const auto* clip = std::get_if<ClipListSegment>(&timeline[n]);
    auto added = clip ? job.add_clip(n, *clip, "FFmpeg failed while exporting a timeline clip.")
                      : job.add_title_card(n, std::get<TitleCardSegment>(timeline[n]));
    if (!added) return std::unexpected(std::move(added.error()));
  }
  auto created = PendingOutput::create(output_path);
  if (!created) return failure("Could not prepare the export file: " + created.error());
  PendingOutput& pending = *created;
  if (auto joined =
          job.join(pending.path(), "FFmpeg failed while concatenating the presentation timeline.");
      !joined) {
    return std::unexpected(std::move(joined.error()));
  }
  return place_output(pending, output_path);
}

}  // namespace korvi::export_video
