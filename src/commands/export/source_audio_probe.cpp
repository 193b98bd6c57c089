#include "src/commands/export/source_audio_probe.h"

#include "src/commands/export/ffmpeg_command_line.h"
#include "src/commands/export/ffmpeg_listing.h"
#include "src/commands/export/unicode_text.h"

namespace korvi::export_video {

namespace {

constexpr std::string_view kStoppedResponding = "FFmpeg stopped responding.";

}  // namespace

framework::Result<bool> SourceAudioProbe::has_audio(const std::string& source_path) {
  if (auto known = known_.find(source_path); known != known_.end()) return known->second;
  bool audio = false;
  if (ffprobe_) {
    auto run = run_process(*ffprobe_, audio_streams_probe_command_line(source_path), limits_);
    if (!run) return std::unexpected("Could not run ffprobe: " + run.error());
    if (run->stopped)
      return std::unexpected("Could not run ffprobe: " + std::string(kStoppedResponding));
    audio = run->exit_code != 0 || !is_blank(run->standard_output);
  } else {
    // Without an output FFmpeg lists its inputs and exits with 1.
    auto run = run_process(ffmpeg_, {"-hide_banner", "-i", source_path}, limits_);
    if (!run) return std::unexpected(ffmpeg_run_error_message(run.error()));
    if (run->stopped) return std::unexpected(ffmpeg_run_error_message(kStoppedResponding));
    const bool listed = run->standard_error.find("Input #") != std::string::npos;
    audio = !listed || listing_has_audio_stream(run->standard_error);
  }
  known_.emplace(source_path, audio);
  return audio;
}

}  // namespace korvi::export_video
