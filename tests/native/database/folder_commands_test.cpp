#include "src/commands/database/folder_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "src/commands/database/folder_opener.h"
#include "tests/native/support/sqlite_fixture.h"
#include "tests/native/support/temp_folder.h"
#include "tests/native/support/test_app_handle.h"

namespace db = korvi::database;
namespace json = framework::json;
using korvi::testing::ScopedEnvironment;
using korvi::testing::TempFolder;

namespace {

bool wait_for(const std::function<bool()>& condition) {
  for (int i = 0; i < 500; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Children of this process that have ended but were not waited for.
int zombie_children() {
  int zombies = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
        parent == getpid() && state == 'Z') {
      ++zombies;
    }
  }
  return zombies;
}

// A stand-in file manager on PATH that writes down its argument count and arguments.
class FileManager : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(bin);
    korvi::testing::write_file(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" +
                                                     log.string() + ".part\"\nmv \"" +
                                                     log.string() + ".part\" \"" + log.string() +
                                                     "\"\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  }

  std::string logged() {
    EXPECT_TRUE(wait_for([&] { return std::filesystem::exists(log); }));
    return korvi::testing::read_file(log);
  }

  TempFolder base;
  std::filesystem::path bin = base.path() / "bin";
  std::filesystem::path log = base.path() / "opened.txt";
  // A folder name that a shell would split and expand.
  std::filesystem::path data_home = base.path() / "my data; $(touch pwned) *";
  ScopedEnvironment path_variable{"PATH", bin.string() + ":/usr/bin:/bin"};
  ScopedEnvironment data_variable{"XDG_DATA_HOME", data_home.string()};
  std::filesystem::path app_folder = data_home / "com.quenlow.korvi";
};

}  // namespace

TEST(FolderOpener, CommandIsTheProgramAndTheFolder) {
  EXPECT_EQ(db::file_manager_command("/a b/c"), (std::vector<std::string>{"xdg-open", "/a b/c"}));
}

TEST_F(FileManager, OpensTheDataFolderAsOneArgumentAndReapsTheChild) {
  korvi::testing::TestAppHandle app;
  auto outcome = korvi::testing::call_command(app, "open_database_folder", json::Value::object({}));
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->ok);
  EXPECT_TRUE(outcome->value.is_null());
  EXPECT_EQ(logged(), "1\n" + app_folder.string() + "\n");
  EXPECT_FALSE(std::filesystem::exists(app_folder));  // not created first
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
  EXPECT_TRUE(wait_for([] { return zombie_children() == 0; }));
}

TEST_F(FileManager, BackupFolderIsCreatedButNotItsDailyFolder) {
  korvi::testing::TestAppHandle app;
  auto outcome =
      korvi::testing::call_command(app, "open_database_backup_folder", json::Value::object({}));
  ASSERT_TRUE(outcome && outcome->ok);
  EXPECT_EQ(logged(), "1\n" + (app_folder / "backups").string() + "\n");
  EXPECT_TRUE(std::filesystem::is_directory(app_folder / "backups"));
  EXPECT_FALSE(std::filesystem::exists(app_folder / "backups" / "daily"));
}

TEST_F(FileManager, MissingProgramIsAnError) {
  std::filesystem::remove(bin / "xdg-open");
  ScopedEnvironment only_bin("PATH", bin.string());
  EXPECT_EQ(db::open_database_folder(framework::AppPaths("com.quenlow.korvi")).error(),
            "Could not open folder: No such file or directory");
}
