#pragma once

#include <string>
#include <string_view>

namespace framework {

// The glob pattern of a dialog filter's extension. GTK compares patterns by case, and cameras
// write GAME01.MP4, so each letter matches either case: "mp4" gives "*.[mM][pP]4". Glob signs in
// an extension stand for themselves; "*" alone matches every file.
std::string extension_filter_pattern(std::string_view extension);

}  // namespace framework
