#pragma once

#include <string_view>

namespace korvi::export_video {

// Readers of FFmpeg's own listing of its inputs: what "ffmpeg -i <file>" writes to standard error
// ("Input #0, mov,mp4 ...", "  Duration: 00:00:02.00, start: ...", "  Stream #0:0(und): Video:").

// An audio stream is listed.
bool listing_has_audio_stream(std::string_view ffmpeg_listing);

// A video stream is listed and the input lasts longer than zero.
bool listing_has_playable_video(std::string_view ffmpeg_listing);

}  // namespace korvi::export_video
