#include "src/commands/export/ffmpeg_command_line.h"

#include <charconv>

#include "src/commands/export/unicode_text.h"

namespace korvi::export_video {

namespace {

constexpr std::string_view kSilence = "anullsrc=channel_layout=stereo:sample_rate=48000";

std::string joined(const std::vector<std::string>& filters) {
  std::string text;
  for (const std::string& filter : filters) {
    if (!text.empty()) text += ",";
    text += filter;
  }
  return text;
}

void append(CommandLine& command, std::initializer_list<std::string_view> arguments) {
  for (std::string_view argument : arguments) command.emplace_back(argument);
}

void append_video_codec(CommandLine& command, const VideoExportSettings& settings) {
  append(command, {"-c:v", "libx264", "-preset", "veryfast", "-crf"});
  command.push_back(constant_rate_factor(settings.quality));
  append(command, {"-pix_fmt", "yuv420p"});
}

void append_silence_input(CommandLine& command, const std::string& duration) {
  append(command, {"-f", "lavfi", "-t", duration, "-i", kSilence});
}

}  // namespace

std::string seconds_text(double seconds) {
  char buffer[400];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 3);
  if (error != std::errc()) return "0.000";
  return std::string(buffer, end);
}

void append_encode_arguments(CommandLine& command, const ClipCommand& clip) {
  const VideoExportSettings& settings = clip.settings;
  const std::vector<std::string> filters = build_video_filters(settings);
  const bool audio = settings.export_audio;
  const bool silence = audio && clip.audio == ClipAudio::normalized_silence;
  std::string audio_map = "0:a?";
  if (clip.audio == ClipAudio::normalized_source) audio_map = "0:a:0";
  if (silence) audio_map = "1:a:0";

  if (clip.overlay_path) {
    append(command, {"-loop", "1", "-i", *clip.overlay_path});
    const std::string overlay_input = silence ? "[2:v]" : "[1:v]";
    const std::string overlay =
        "overlay=0:" + overlay_y(settings.text_position) + ":format=auto:shortest=1[v]";
    command.push_back("-filter_complex");
    command.push_back(filters.empty()
                          ? "[0:v]" + overlay_input + overlay
                          : "[0:v]" + joined(filters) + "[base];[base]" + overlay_input + overlay);
    append(command, {"-map", "[v]"});
    if (audio) append(command, {"-map", audio_map});
    append(command, {"-t", seconds_text(clip.duration_seconds)});
  } else {
    append(command, {"-map", "0:v:0"});
    if (audio) append(command, {"-map", audio_map});
    if (!filters.empty()) append(command, {"-vf", joined(filters)});
  }

  append_video_codec(command, settings);
  if (audio) {
    append(command, {"-c:a", "aac", "-b:a", "192k"});
    if (clip.audio != ClipAudio::source_streams) append(command, {"-ar", "48000", "-ac", "2"});
  } else {
    append(command, {"-an"});
  }
  if (const std::string name = trim_unicode_whitespace(clip.clip_name);
      settings.show_clip_name && !name.empty()) {
    append(command, {"-metadata", "title=" + name});
  }
  if (const std::string notes = trim_unicode_whitespace(clip.notes);
      settings.show_notes && !notes.empty()) {
    append(command, {"-metadata", "comment=" + notes});
  }
  append(command, {"-movflags", "+faststart"});
}

CommandLine probe_command_line() {
  return {"-version"};
}

CommandLine clip_command_line(const ClipCommand& clip) {
  const std::string duration = seconds_text(clip.duration_seconds);
  CommandLine command{"-y", "-ss", seconds_text(clip.start_seconds), "-i", clip.source_path};
  // The silent input comes before "-t", which otherwise limits the output (or the overlay input).
  if (clip.settings.export_audio && clip.audio == ClipAudio::normalized_silence) {
    append_silence_input(command, duration);
  }
  append(command, {"-t", duration});
  append_encode_arguments(command, clip);
  command.push_back(clip.output_path);
  return command;
}

CommandLine title_card_command_line(std::string_view image_path, double duration_seconds,
                                    const VideoExportSettings& settings,
                                    std::string_view segment_path) {
  const std::string duration = seconds_text(duration_seconds);
  const bool audio = settings.export_audio;
  CommandLine command{"-y", "-loop", "1", "-i", std::string(image_path)};
  if (audio) append_silence_input(command, duration);
  append(command, {"-t", duration, "-map", "0:v:0"});
  if (audio) append(command, {"-map", "1:a:0"});
  if (const auto filters = build_video_filters(settings); !filters.empty())
    append(command, {"-vf", joined(filters)});
  append_video_codec(command, settings);
  if (audio) {
    append(command, {"-c:a", "aac", "-b:a", "192k"});
  } else {
    append(command, {"-an"});
  }
  append(command, {"-movflags", "+faststart", segment_path});
  return command;
}

CommandLine concat_command_line(std::string_view list_path, std::string_view output_path,
                                ConcatAudio audio) {
  CommandLine command{"-y", "-f", "concat", "-safe", "0", "-i", std::string(list_path)};
  if (audio == ConcatAudio::copy) {
    append(command, {"-c", "copy"});
  } else {
    append(command, {"-c:v", "copy", "-af", "aresample=async=1:min_hard_comp=0.001:first_pts=0",
                     "-c:a", "aac", "-b:a", "192k", "-ar", "48000", "-ac", "2"});
  }
  append(command, {"-movflags", "+faststart", output_path});
  return command;
}

CommandLine audio_streams_probe_command_line(std::string_view source_path) {
  return {"-v",           "error", "-select_streams", "a",  "-show_entries",
          "stream=index", "-of",   "csv=p=0",         "-i", std::string(source_path)};
}

std::string concat_list_line(const std::filesystem::path& segment_path) {
  std::string line = "file '";
  for (char c : segment_path.native()) {
    if (c == '\'') {
      line += "'\\''";
    } else {
      line.push_back(c);
    }
  }
  line += "'\n";
  return line;
}

std::string ffmpeg_failure_message(std::string_view fixed_text, std::string_view standard_error) {
  std::string message = trim_unicode_whitespace(lossy_utf8(standard_error));
  return message.empty() ? std::string(fixed_text) : message;
}

std::string ffmpeg_run_error_message(std::string_view cause) {
  return "Could not run FFmpeg: " + std::string(cause);
}

}  // namespace korvi::export_video
