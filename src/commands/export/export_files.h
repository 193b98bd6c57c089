#pragma once

#include <filesystem>
#include <string_view>

#include "framework/result.h"

namespace korvi::export_video {

enum class WriteStep { create, write };

struct WriteFailure {
  WriteStep step;
  std::string cause;
};

// Creates (or empties) the file and writes the bytes whole; tells which step failed and why.
std::expected<void, WriteFailure> write_whole_file(const std::filesystem::path& path,
                                                   std::string_view bytes);

}  // namespace korvi::export_video
