#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "framework/result.h"

namespace korvi::database {

using framework::Result;

struct IntegrityFailure {
  // True when the file itself is bad: a check answered other than "ok", or the engine called the
  // file corrupt or not a database. False for a busy, locked or unopenable file.
  bool damaged = false;
  std::string text;
};

// Runs "PRAGMA integrity_check" then "PRAGMA quick_check" on a connection of its own; each must
// answer exactly "ok".
std::expected<void, IntegrityFailure> inspect_database_integrity(const std::filesystem::path& file);

// The same check with its error text only.
Result<void> check_database_integrity(const std::filesystem::path& file);

}  // namespace korvi::database
