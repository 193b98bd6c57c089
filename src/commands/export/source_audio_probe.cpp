#include "src/commands/export/source_audio_probe.h"

#include "src/commands/export/child_process.h"
#include "src/commands/export/ffmpeg_command_line.h"
#include "src/commands/export/unicode_text.h"

namespace korvi::export_video {

framework::Result<bool> SourceAudioProbe::has_audio(const std::string& source_path) {
  if (auto known = known_.find(source_path); known != known_.end()) return known->second;
  auto run = run_process(ffprobe_, audio_streams_probe_command_line(source_path));
  if (!run) return std::unexpected("Could not run ffprobe: " + run.error());
  const bool audio = !run->succeeded() || !is_blank(run->standard_output);
  known_.emplace(source_path, audio);
  return audio;
}

}  // namespace korvi::export_video
