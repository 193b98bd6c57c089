#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "framework/result.h"

namespace korvi::database {

using framework::Result;

// True when the file holds no table at all: a 0-byte or header-only file, as the pages' SQL
// access leaves behind when it opens a name that was just moved aside. Such a file is never worth
// a backup: seven of them would push every good backup out of the folder.
Result<bool> database_has_no_table(const std::filesystem::path& file);

// The timestamp part of a preserved file's name ("korvi.db.corrupt-" + stamp, with an optional
// attempt number and companion suffix after it), or none for any other name.
std::optional<std::string> preserved_stamp(std::string_view file_name);

// The timestamp part of a backup's name ("korvi-backup-" + stamp + ".db"), or none.
std::optional<std::string> backup_stamp(std::string_view file_name);

// True when the folder holds a preserved damaged file made after the given backup: the data the
// user worked on last is then not in any backup, and an empty file in its place is no fresh start.
bool preserved_file_newer_than(const std::filesystem::path& data_dir,
                               const std::filesystem::path& backup);

}  // namespace korvi::database
