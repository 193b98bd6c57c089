#include "src/commands/export/ffmpeg_listing.h"

namespace korvi::export_video {

namespace {

bool lists_stream_of_kind(std::string_view listing, std::string_view kind) {
  std::size_t at = 0;
  while ((at = listing.find("Stream #", at)) != std::string_view::npos) {
    std::string_view line = listing.substr(at);
    line = line.substr(0, line.find('\n'));
    if (line.find(kind) != std::string_view::npos) return true;
    ++at;
  }
  return false;
}

// "Duration: HH:MM:SS.xx" with any digit other than zero; "N/A" and all zeros are no duration.
bool lists_positive_duration(std::string_view listing) {
  constexpr std::string_view kKey = "Duration: ";
  const std::size_t at = listing.find(kKey);
  if (at == std::string_view::npos) return false;
  std::string_view value = listing.substr(at + kKey.size());
  value = value.substr(0, value.find_first_of(",\n"));
  for (char c : value) {
    if (c >= '1' && c <= '9') return true;
    if (c != '0' && c != ':' && c != '.') return false;
  }
  return false;
}

}  // namespace

bool listing_has_audio_stream(std::string_view ffmpeg_listing) {
  return lists_stream_of_kind(ffmpeg_listing, ": Audio:");
}

bool listing_has_playable_video(std::string_view ffmpeg_listing) {
  return lists_stream_of_kind(ffmpeg_listing, ": Video:") &&
         lists_positive_duration(ffmpeg_listing);
}

}  // namespace korvi::export_video
