#pragma once

#include "framework/core/application_context.h"

namespace framework {

// The options of a new window, from the configuration or from a page.
using WindowOptions = WindowConfig;

}  // namespace framework
