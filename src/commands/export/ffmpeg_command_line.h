#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/commands/export/export_settings.h"

namespace korvi::export_video {

using CommandLine = std::vector<std::string>;

// Seconds in fixed-point notation with three decimals, correctly rounded and independent of the
// locale: 12.5 gives "12.500".
std::string seconds_text(double seconds);

// What a clip's command line does with sound (when the settings export audio at all).
enum class ClipAudio {
  // Every audio stream of the source as it is: a single-clip export.
  source_streams,
  // The source's first audio stream as 48 kHz stereo AAC, so that joined segments agree.
  normalized_source,
  // Silent 48 kHz stereo AAC for a source without sound, so that joined segments agree.
  normalized_silence,
};

struct ClipCommand {
  std::string source_path;
  double start_seconds = 0;
  double duration_seconds = 0;
  std::string clip_name;
  std::string notes;
  VideoExportSettings settings;
  std::optional<std::string> overlay_path;
  ClipAudio audio = ClipAudio::source_streams;
  std::string output_path;
};

// Appends the encoder part of a clip's command line: maps, filters, codecs, metadata.
void append_encode_arguments(CommandLine& command, const ClipCommand& clip);

CommandLine probe_command_line();
CommandLine clip_command_line(const ClipCommand& clip);
CommandLine title_card_command_line(std::string_view image_path, double duration_seconds,
                                    const VideoExportSettings& settings,
                                    std::string_view segment_path);

enum class ConcatAudio {
  // No sound, or sound whose timing needs no care: every stream copied.
  copy,
  // Video copied, sound encoded once more following the segments' timestamps: copying AAC segment
  // by segment would keep every segment's encoder priming and padding and let the sound drift.
  follow_timestamps,
};
CommandLine concat_command_line(std::string_view list_path, std::string_view output_path,
                                ConcatAudio audio);

// ffprobe's arguments that list the audio streams of a file, one line each.
CommandLine audio_streams_probe_command_line(std::string_view source_path);

// One line of the concat demuxer's list: file '<path>' and a line feed. Inside single quotes only
// the apostrophe needs escaping; every other byte (backslashes included) names itself.
std::string concat_list_line(const std::filesystem::path& segment_path);

// FFmpeg's trimmed standard error, or the step's fixed text when FFmpeg said nothing.
std::string ffmpeg_failure_message(std::string_view fixed_text, std::string_view standard_error);
std::string ffmpeg_run_error_message(std::string_view cause);

}  // namespace korvi::export_video
