#pragma once

#include "framework/core/application_context.h"

namespace korvi::config {

inline constexpr const char* kIdentifier = "com.quenlow.korvi";
inline constexpr const char* kPageScheme = "korvi";

// Korvi's fixed configuration: identity, the launcher window, the local-file scope, the SQL
// preload, the access policy and the pages. Reads nothing from outside. Throws only if a fixed
// value fails to parse, which start-up treats as fatal.
framework::ApplicationContext build_application_context(framework::EmbeddedAssets assets);

}  // namespace korvi::config
