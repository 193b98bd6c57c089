#pragma once

#include <string>
#include <string_view>

namespace framework {

// Decodes each "%" followed by two hex digits; any other "%" stays as it is.
std::string percent_decode(std::string_view text);

// percent_decode, then every byte that does not form valid UTF-8 becomes U+FFFD.
std::string percent_decode_lossy(std::string_view text);

}  // namespace framework
