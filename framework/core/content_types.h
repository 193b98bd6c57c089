#pragma once

#include <string>
#include <string_view>

namespace framework {

// The content type of a file from its extension (letter case ignored); "application/octet-stream"
// when the extension is unknown.
std::string content_type_for_path(std::string_view path);

}  // namespace framework
