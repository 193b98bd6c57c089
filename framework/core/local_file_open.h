#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string_view>

#include "framework/core/local_file_scope.h"
#include "framework/core/unique_fd.h"

namespace framework {

enum class LocalFileRefusal { bad_url, outside_scope, missing };

struct OpenedLocalFile {
  UniqueFd file;
  std::uint64_t size = 0;
  std::filesystem::path path;  // canonical
};

// The one decision for a local-file URL, shared by the protocol handler and the media broker:
// decode the path, check it against the scope on its canonical form, then open that canonical
// path read-only. Only regular files are answered; anything else counts as missing.
std::expected<OpenedLocalFile, LocalFileRefusal> open_local_file(const LocalFileScope& scope,
                                                                 std::string_view url);

// The HTTP status of a refusal: 400, 403 or 404.
int status_for(LocalFileRefusal refusal);

}  // namespace framework
