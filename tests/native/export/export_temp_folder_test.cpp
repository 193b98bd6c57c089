#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "src/commands/export/export_temp_folder.h"
#include "tests/native/export/export_test_support.h"

namespace ex = korvi::export_video;
namespace fs = std::filesystem;
using korvi::export_testing::ScratchFolder;

TEST(ExportTempFolder, IsFreshPrivateAndRemovedWithItsFiles) {
  ScratchFolder scratch;
  const fs::path parent = scratch / "missing/parents";
  fs::path first_path;
  {
    auto first = ex::ExportTempFolder::create_in(parent, "korvi-selected-list-export-");
    auto second = ex::ExportTempFolder::create_in(parent, "korvi-selected-list-export-");
    ASSERT_TRUE(first && second);
    first_path = first->path();
    EXPECT_NE(first->path(), second->path());
    EXPECT_TRUE(
        std::regex_match(first->path().filename().string(),
                         std::regex("korvi-selected-list-export-[0-9]{13,}-[A-Za-z0-9]{6}")))
        << first->path();
    struct stat info {};
    ASSERT_EQ(::stat(first->path().c_str(), &info), 0);
    // Regression: a folder others can enter lets them plant links that redirect the export's
    // writes.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::ofstream(first->file("segment_00000.mp4")) << "x";
    fs::create_directory(first->file("nested"));
    fs::create_symlink("/etc", first->file("link"));
  }
  EXPECT_FALSE(fs::exists(first_path));
  EXPECT_TRUE(fs::exists("/etc/hostname"));
  EXPECT_TRUE(korvi::export_testing::folder_entries(parent).empty());
}

TEST(ExportTempFolder, UsesTheUsersTemporaryFolder) {
  ScratchFolder scratch;
  korvi::export_testing::ScopedVariable tmpdir("TMPDIR", (scratch / "tmp").string());
  auto folder = ex::ExportTempFolder::create("korvi-single-clip-export-");
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_EQ(folder->path().parent_path(), scratch / "tmp");

  korvi::export_testing::ScopedVariable blocked("TMPDIR", "/proc/version/inside");
  auto refused = ex::ExportTempFolder::create("korvi-single-clip-export-");
  ASSERT_FALSE(refused);
  EXPECT_FALSE(refused.error().empty());
}
