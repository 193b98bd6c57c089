#include "src/commands/export/ffmpeg_locator.h"

#include <cstdlib>
#include <filesystem>

#include "src/commands/export/child_process.h"
#include "src/commands/export/ffmpeg_command_line.h"
#include "src/commands/export/unicode_text.h"

namespace korvi::export_video {

std::vector<std::string> ffmpeg_candidate_list(
    const std::optional<std::string>& ffmpeg_path_variable) {
  std::vector<std::string> candidates;
  if (ffmpeg_path_variable && !is_blank(*ffmpeg_path_variable) &&
      lossy_utf8(*ffmpeg_path_variable) == *ffmpeg_path_variable) {
    candidates.push_back(*ffmpeg_path_variable);
  }
  candidates.emplace_back("ffmpeg");
  candidates.emplace_back("ffmpeg.exe");
  return candidates;
}

std::optional<std::string> find_working_ffmpeg(const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates) {
    auto run = run_process(candidate, probe_command_line());
    if (run && run->succeeded()) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> ffmpeg_candidates() {
  const char* variable = std::getenv("FFMPEG_PATH");
  return find_working_ffmpeg(
      ffmpeg_candidate_list(variable ? std::optional<std::string>(variable) : std::nullopt));
}

std::string ffprobe_beside(const std::string& ffmpeg_program) {
  if (ffmpeg_program.find('/') == std::string::npos) return "ffprobe";
  const std::filesystem::path beside =
      std::filesystem::path(ffmpeg_program).parent_path() / "ffprobe";
  std::error_code error;
  return std::filesystem::is_regular_file(beside, error) ? beside.string() : "ffprobe";
}

}  // namespace korvi::export_video
