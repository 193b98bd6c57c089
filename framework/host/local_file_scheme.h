#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "framework/core/local_file_scope.h"

namespace framework {

// Registers the local-file protocol ("asset") on the context: "asset://localhost/" followed by
// the percent-encoded path answers the file's bytes when `scope` allows it (403 when not, 404
// when the file is missing), byte ranges as 206 (several as multipart/byteranges, invalid ones
// 416), with the CORS headers that a fetch from `page_origin` (e.g. "app://localhost") needs.
void register_local_file_scheme(WebKitWebContext* context, std::shared_ptr<LocalFileScope> scope,
                                std::string page_origin);

}  // namespace framework
