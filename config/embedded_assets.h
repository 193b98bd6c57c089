#pragma once

#include "framework/core/embedded_assets.h"

namespace korvi::config {

// The built pages compiled into the program (generated from dist/ by the build).
framework::EmbeddedAssets embedded_assets();

}  // namespace korvi::config
