#pragma once

#include "framework/core/window_icon.h"

namespace korvi::config {

// The 32 x 32 product icon that every window without an icon of its own shows (rendered from the
// icon artwork by the build; every pixel opaque).
framework::WindowIcon default_window_icon();

}  // namespace korvi::config
