#pragma once

#include "tests/support/temp_folder.h"

namespace framework::testing {

using test_support::TempFolder;
using test_support::write_file;

}  // namespace framework::testing
