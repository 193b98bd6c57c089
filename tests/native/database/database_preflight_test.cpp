#include "src/commands/database/database_preflight.h"

#include <gtest/gtest.h>

#include <regex>

#include "src/commands/database/backup_rotation.h"
#include "src/commands/database/corrupt_preservation.h"
#include "src/commands/database/database_restore.h"
#include "tests/native/support/sqlite_fixture.h"
#include "tests/native/support/temp_folder.h"
#include "tests/native/support/test_app_handle.h"

namespace db = korvi::database;
namespace json = framework::json;
using korvi::testing::read_file;
using korvi::testing::TempFolder;
using korvi::testing::TestDatabase;
using korvi::testing::write_file;

namespace {

const std::string kGarbage(4096, 'g');

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void make_sound_database(const std::filesystem::path& file, const std::string& label) {
  TestDatabase database(file);
  database.exec("CREATE TABLE t (label TEXT); INSERT INTO t VALUES ('" + label + "');");
}

class Preflight : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(storage.data_dir); }

  // A sound backup, or a damaged one, under an old timestamp.
  std::filesystem::path put_backup(int second, bool sound) {
    std::filesystem::create_directories(storage.daily_backups_dir);
    const auto file = storage.daily_backups_dir /
                      ("korvi-backup-20200101-00000" + std::to_string(second) + "-000.db");
    if (sound) {
      make_sound_database(file, "backup " + std::to_string(second));
    } else {
      write_file(file, kGarbage);
    }
    return file;
  }

  TempFolder base;
  korvi::testing::ScopedEnvironment data_home{"XDG_DATA_HOME", base.path().string()};
  framework::AppPaths paths{"com.quenlow.korvi"};
  db::StoragePaths storage = db::storage_paths_in(base.path() / "com.quenlow.korvi");
};

}  // namespace

TEST_F(Preflight, NoFileIsReadyAndReportsEveryKey) {
  korvi::testing::TestAppHandle app;
  auto outcome =
      korvi::testing::call_command(app, "database_preflight_check", json::Value::object({}));
  ASSERT_TRUE(outcome);
  ASSERT_TRUE(outcome->ok) << json::write(outcome->value);
  const std::string folder = storage.data_dir.string();
  EXPECT_EQ(json::write(outcome->value),
            "{\"status\":\"healthy\",\"databasePath\":\"" + folder +
                "/korvi.db\",\"dataFolderPath\":\"" + folder + "\",\"backupFolderPath\":\"" +
                folder +
                "/backups\",\"latestBackupPath\":null,\"movedCorruptPath\":null,\"message\":"
                "\"Local data storage is "
                "ready.\"}");
  EXPECT_TRUE(std::filesystem::is_directory(storage.daily_backups_dir));
  EXPECT_FALSE(std::filesystem::exists(storage.database_file));
}

TEST_F(Preflight, SoundFileGetsABackupAndTheFolderKeepsSeven) {
  make_sound_database(storage.database_file, "live");
  for (int second = 1; second <= 7; ++second) put_backup(second, true);

  auto report = db::database_preflight_check(paths);
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(report->status, "healthy");
  EXPECT_EQ(report->message, "Local data storage is ready.");
  EXPECT_FALSE(report->moved_corrupt_path);
  ASSERT_TRUE(report->latest_backup_path);
  EXPECT_TRUE(std::regex_match(report->latest_backup_path->filename().string(),
                               std::regex(R"(korvi-backup-\d{8}-\d{6}-\d{3}\.db)")));
  EXPECT_EQ(TestDatabase(*report->latest_backup_path).value("SELECT label FROM t"), "live");

  auto kept = db::sorted_newest_first(*db::list_backup_files(storage.daily_backups_dir));
  ASSERT_EQ(kept.size(), 7u);
  EXPECT_EQ(kept.front(), *report->latest_backup_path);
  EXPECT_EQ(kept.back().filename(), "korvi-backup-20200101-000002-000.db");
}

// Fault guarded: after a recovery start the pages' SQL access leaves an empty korvi.db where the
// damaged file was; the next preflight backed it up and answered "healthy", and a week of such
// starts left seven empty backups and no good one.
struct EmptyFileCase {
  const char* name;
  bool header_only;
  // 0: no backup at all; else a sound backup at 00:00:0N.
  int backup_second;
  // The preserved damaged file's time of day, or null for none.
  const char* preserved_time;
  const char* status;
};

void PrintTo(const EmptyFileCase& given, std::ostream* out) {
  *out << given.name;
}

class PreflightOnEmptyFile : public Preflight,
                             public ::testing::WithParamInterface<EmptyFileCase> {};

TEST_P(PreflightOnEmptyFile, AnswersWithoutWritingABackup) {
  const auto& given = GetParam();
  if (given.header_only) {
    TestDatabase(storage.database_file).exec("PRAGMA user_version = 7");
    ASSERT_GT(std::filesystem::file_size(storage.database_file), 0u);
  } else {
    korvi::testing::create_empty_file(storage.database_file);
  }
  std::optional<std::filesystem::path> backup;
  if (given.backup_second > 0) backup = put_backup(given.backup_second, true);
  if (given.preserved_time) {
    write_file(
        storage.data_dir / ("korvi.db.corrupt-20200101-" + std::string(given.preserved_time)),
        kGarbage);
  }
  std::filesystem::create_directories(storage.daily_backups_dir);
  const auto files_before = names_in(storage.data_dir);
  const auto backups_before = names_in(storage.daily_backups_dir);
  const std::string bytes_before = read_file(storage.database_file);

  auto report = db::database_preflight_check(paths);
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(report->status, given.status);
  EXPECT_EQ(report->latest_backup_path, backup);
  EXPECT_FALSE(report->moved_corrupt_path);
  EXPECT_EQ(report->message, std::string(given.status) == "healthy"
                                 ? "Local data storage is ready."
                                 : "ZANTROVE detected a problem with local data storage.");
  EXPECT_EQ(names_in(storage.data_dir), files_before);
  EXPECT_EQ(names_in(storage.daily_backups_dir), backups_before);
  EXPECT_EQ(read_file(storage.database_file), bytes_before);

  // A backup on demand writes nothing for it either.
  auto on_demand = db::create_database_backup(paths, "manual");
  ASSERT_TRUE(on_demand) << on_demand.error();
  EXPECT_EQ(on_demand->latest_backup_path, backup);
  EXPECT_EQ(names_in(storage.daily_backups_dir), backups_before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreflightOnEmptyFile,
    ::testing::Values(
        EmptyFileCase{"FirstStart", false, 0, nullptr, "healthy"},
        EmptyFileCase{"HeaderOnlyFirstStart", true, 0, nullptr, "healthy"},
        EmptyFileCase{"DamagedFileButNoBackup", false, 0, "000009-000", "healthy"},
        EmptyFileCase{"PreservedNewerThanBackup", false, 3, "000009-000", "recoveryRequired"},
        EmptyFileCase{"HeaderOnlyPreservedNewer", true, 3, "000004-000-2", "recoveryRequired"},
        EmptyFileCase{"PreservedOlderThanBackup", false, 5, "000002-000", "healthy"},
        EmptyFileCase{"HeaderOnlyPreservedOlder", true, 5, "000002-000", "healthy"},
        EmptyFileCase{"BackupsButNothingPreserved", false, 5, nullptr, "healthy"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Preflight, EmptyFileAfterRecoveryStartIsRestoredFromTheGoodBackup) {
  const auto good = put_backup(1, true);
  write_file(storage.data_dir / "korvi.db.corrupt-20200101-000005-000", kGarbage);
  korvi::testing::create_empty_file(storage.database_file);
  for (int start = 0; start < 2; ++start) {
    auto report = db::database_preflight_check(paths);
    ASSERT_TRUE(report) << report.error();
    EXPECT_EQ(report->status, "recoveryRequired");
  }
  EXPECT_EQ(names_in(storage.daily_backups_dir).size(), 1u);
  auto restored = db::restore_latest_database_backup(paths);
  ASSERT_TRUE(restored) << restored.error();
  EXPECT_EQ(restored->latest_backup_path, good);
  EXPECT_EQ(TestDatabase(storage.database_file).value("SELECT label FROM t"), "backup 1");
  auto after = db::database_preflight_check(paths);
  ASSERT_TRUE(after) << after.error();
  EXPECT_EQ(after->status, "healthy");
  EXPECT_EQ(db::list_backup_files(storage.daily_backups_dir)->size(), 2u);
}

TEST_F(Preflight, DamagedFileIsMovedAsideWithItsJournal) {
  // A persistent journal outlives its transactions, and SQLite would replay a hot one into a new
  // file of the same name.
  {
    TestDatabase database(storage.database_file);
    database.exec(
        "PRAGMA journal_mode = PERSIST; CREATE TABLE t (label TEXT); INSERT INTO t VALUES ('x');");
  }
  std::string damaged = read_file(storage.database_file);
  damaged.replace(0, 16, "not a database!!");
  write_file(storage.database_file, damaged);
  const std::string journal = read_file(storage.database_file.string() + "-journal");
  ASSERT_FALSE(journal.empty());
  put_backup(1, true);
  const auto second_newest = put_backup(2, true);
  put_backup(3, false);

  auto report = db::database_preflight_check(paths);
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(report->status, "recoveryRequired");
  EXPECT_EQ(report->message, "ZANTROVE detected a problem with local data storage.");
  EXPECT_EQ(report->latest_backup_path, second_newest);
  ASSERT_TRUE(report->moved_corrupt_path);
  EXPECT_TRUE(std::regex_match(report->moved_corrupt_path->filename().string(),
                               std::regex(R"(korvi\.db\.corrupt-\d{8}-\d{6}-\d{3})")));
  EXPECT_EQ(read_file(*report->moved_corrupt_path), damaged);
  EXPECT_EQ(read_file(report->moved_corrupt_path->string() + "-journal"), journal);
  EXPECT_FALSE(db::database_files_exist(storage.database_file));
  EXPECT_EQ(names_in(storage.daily_backups_dir).size(), 3u);
}

TEST_F(Preflight, DamagedFileWithoutBackupsCannotBeRestored) {
  write_file(storage.database_file, kGarbage);
  auto report = db::database_preflight_check(paths);
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(report->status, "recoveryRequired");
  EXPECT_FALSE(report->latest_backup_path);
  EXPECT_EQ(db::restore_latest_database_backup(paths).error(), "No safe backup was found.");
}

TEST_F(Preflight, PreservedFilesAreNeverOverwritten) {
  write_file(storage.database_file, "damaged");
  write_file(storage.database_file.string() + "-wal", "wal");
  write_file(storage.data_dir / "korvi.db.corrupt-20260101-000000-000", "first");
  write_file(storage.data_dir / "korvi.db.corrupt-20260101-000000-000-2-shm", "second");

  auto moved = db::preserve_corrupt_database(storage.database_file, "20260101-000000-000");
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_EQ(moved->filename(), "korvi.db.corrupt-20260101-000000-000-3");
  EXPECT_EQ(
      names_in(storage.data_dir),
      (std::vector<std::string>{
          "korvi.db.corrupt-20260101-000000-000", "korvi.db.corrupt-20260101-000000-000-2-shm",
          "korvi.db.corrupt-20260101-000000-000-3", "korvi.db.corrupt-20260101-000000-000-3-wal"}));
  EXPECT_EQ(read_file(storage.data_dir / "korvi.db.corrupt-20260101-000000-000"), "first");
  EXPECT_EQ(read_file(*moved), "damaged");
}

// A lock is no damage: the file must stay where it is.
TEST_F(Preflight, LockedFileIsAnErrorAndStaysInPlace) {
  make_sound_database(storage.database_file, "live");
  TestDatabase holder(storage.database_file);
  holder.exec("BEGIN EXCLUSIVE");
  auto report = db::database_preflight_check(paths);
  ASSERT_FALSE(report);
  EXPECT_EQ(report.error(), "Could not check local data storage: database is locked");
  holder.exec("ROLLBACK");
  EXPECT_EQ(names_in(storage.data_dir), (std::vector<std::string>{"backups", "korvi.db"}));
  EXPECT_TRUE(names_in(storage.daily_backups_dir).empty());
}

TEST_F(Preflight, RestoreTakesTheNewestSoundBackup) {
  const auto sound = put_backup(1, true);
  const std::string backup_bytes = read_file(sound);
  put_backup(2, false);
  // What stands under the live name, side files included, is moved aside first.
  write_file(storage.database_file, kGarbage);
  write_file(storage.database_file.string() + "-journal", "stale journal");

  auto report = db::restore_latest_database_backup(paths);
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(report->status, "healthy");
  EXPECT_EQ(report->message, "Your latest safe backup was restored.");
  EXPECT_EQ(report->latest_backup_path, sound);
  EXPECT_FALSE(report->moved_corrupt_path);
  EXPECT_EQ(read_file(sound), backup_bytes);
  EXPECT_EQ(TestDatabase(storage.database_file).value("SELECT label FROM t"), "backup 1");
  EXPECT_FALSE(std::filesystem::exists(storage.database_file.string() + "-journal"));
  std::vector<std::string> preserved;
  for (const auto& name : names_in(storage.data_dir)) {
    if (name.starts_with("korvi.db.corrupt-")) preserved.push_back(name);
  }
  ASSERT_EQ(preserved.size(), 2u);
  EXPECT_EQ(read_file(storage.data_dir / preserved[0]), kGarbage);
  EXPECT_EQ(preserved[1], preserved[0] + "-journal");
}

TEST_F(Preflight, BackupOnDemand) {
  korvi::testing::TestAppHandle app;
  auto missing =
      korvi::testing::call_command(app, "create_database_backup", json::Value::object({}));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->value,
            json::Value("invalid args `reason` for command `create_database_backup`: command "
                        "create_database_backup missing required key reason"));

  // No file: nothing is written, the newest sound backup is still reported.
  const auto old = put_backup(1, true);
  auto report = db::create_database_backup(paths, "manual");
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(report->latest_backup_path, old);

  make_sound_database(storage.database_file, "live");
  auto outcome = korvi::testing::call_command(app, "create_database_backup",
                                              json::Value::object({{"reason", "manual"}}));
  ASSERT_TRUE(outcome && outcome->ok);
  const std::string latest = outcome->value.find("latestBackupPath")->as_string();
  EXPECT_NE(latest, old.string());
  EXPECT_NE(read_file(std::filesystem::path(latest).replace_extension(".json"))
                .find("\"reason\": \"manual\""),
            std::string::npos);

  write_file(storage.database_file, kGarbage);
  EXPECT_EQ(db::create_database_backup(paths, "manual").error(),
            "Could not check local data storage: file is not a database");
  EXPECT_EQ(read_file(storage.database_file), kGarbage);
}
