#pragma once

namespace korvi::export_video {

// Finite, starting at 0 or later, and lasting at least the 0.001 s that FFmpeg is told: a clip
// whose length is written 0.000 would give an empty file.
bool clip_boundaries_are_valid(double start_seconds, double end_seconds);

}  // namespace korvi::export_video
