#pragma once

#include "tests/support/temp_folder.h"

namespace korvi::testing {

using test_support::ScopedEnvironment;
using test_support::TempFolder;

}  // namespace korvi::testing
