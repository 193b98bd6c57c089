#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "framework/result.h"

namespace korvi::database {

// The file manager's argument list: the program and the folder as its only argument.
std::vector<std::string> file_manager_command(const std::filesystem::path& folder);

// Starts the file manager on the folder without a shell and without waiting for it; the child is
// reaped when it ends. "Could not open folder: " + cause when it cannot be started.
framework::Result<void> open_folder(const std::filesystem::path& folder);

}  // namespace korvi::database
