#pragma once

#include <filesystem>
#include <string_view>

#include "framework/core/unique_fd.h"

namespace framework {

// An exclusive lock on a folder, held for as long as the descriptor stays open (and so for as long
// as the process that took it runs): it tells a later start that the folder is in use. An empty
// descriptor when the folder cannot be opened or another process holds it.
UniqueFd lease_folder(const std::filesystem::path& folder);

// Removes, with everything in them, the folders directly inside `parent` whose names start with
// `prefix`, that belong to this user and that no running process holds a lease on: what a killed
// run left behind. Errors are ignored: a leftover that cannot go now goes at a later start.
void remove_abandoned_folders(const std::filesystem::path& parent, std::string_view prefix);

}  // namespace framework
