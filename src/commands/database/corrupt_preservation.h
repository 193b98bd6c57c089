#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/result.h"

namespace korvi::database {

using framework::Result;

// The files that SQLite keeps beside a database under its name plus a suffix.
inline constexpr std::array<std::string_view, 3> kCompanionSuffixes = {"-journal", "-wal", "-shm"};

// The name of a preserved file: "korvi.db.corrupt-" + stamp, then "-2", "-3" … for later tries.
std::string preserved_name(std::string_view stamp, int attempt);

// True when the database file or any of its companions exists.
bool database_files_exist(const std::filesystem::path& file);

// Moves the database file and its companions aside within their folder under a new name that no
// file has, never replacing one. Answers the new path of the database file.
Result<std::filesystem::path> preserve_corrupt_database(const std::filesystem::path& file);
// The same with a given timestamp in place of the current local time.
Result<std::filesystem::path> preserve_corrupt_database(const std::filesystem::path& file,
                                                        std::string_view stamp);

}  // namespace korvi::database
