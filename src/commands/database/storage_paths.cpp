#include "src/commands/database/storage_paths.h"

#include <system_error>

namespace korvi::database {

StoragePaths storage_paths_in(const std::filesystem::path& data_dir) {
  StoragePaths paths;
  paths.data_dir = data_dir;
  paths.database_file = data_dir / "korvi.db";
  paths.backups_dir = data_dir / "backups";
  paths.daily_backups_dir = paths.backups_dir / "daily";
  return paths;
}

Result<StoragePaths> storage_paths(const framework::AppPaths& paths) {
  auto data_dir = paths.app_data_dir();
  if (!data_dir)
    return std::unexpected("Could not resolve app data directory: " + data_dir.error());
  return storage_paths_in(*data_dir);
}

Result<std::filesystem::path> database_file_path(const framework::AppPaths& paths) {
  auto config_dir = paths.app_config_dir();
  if (!config_dir)
    return std::unexpected("Could not resolve app config directory: " + config_dir.error());
  if (auto created = create_folder(*config_dir, "Could not create app config directory: ");
      !created) {
    return std::unexpected(std::move(created.error()));
  }
  std::filesystem::path file = *config_dir / "korvi.db";
  if (!is_valid_utf8(file.native()))
    return std::unexpected(std::string("Could not build SQLite database path."));
  return file;
}

Result<std::filesystem::path> checked_database_path(const std::filesystem::path& file) {
  if (!is_valid_utf8(file.native()))
    return std::unexpected(std::string("Could not build database path."));
  return file;
}

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t point = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      point = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

Result<void> create_folder(const std::filesystem::path& folder, std::string_view error_prefix) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return std::unexpected(std::string(error_prefix) + error.message());
  return {};
}

}  // namespace korvi::database
