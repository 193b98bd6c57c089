#include "src/commands/database/backup_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

#include "src/commands/database/backup_rotation.h"
#include "src/commands/database/backup_timestamps.h"
#include "src/commands/database/database_integrity.h"
#include "src/commands/database/latest_safe_backup.h"
#include "tests/native/support/outcome_text.h"
#include "tests/native/support/sqlite_fixture.h"
#include "tests/native/support/temp_folder.h"

namespace db = korvi::database;
using korvi::testing::read_file;
using korvi::testing::TempFolder;
using korvi::testing::TestDatabase;
using korvi::testing::write_file;

namespace {

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class Backups : public ::testing::Test {
 protected:
  void SetUp() override {
    TestDatabase database(paths.database_file);
    database.exec(
        "CREATE TABLE t (id INTEGER PRIMARY KEY, label TEXT); INSERT INTO t (label) VALUES "
        "('kept');");
  }
  TempFolder folder;
  db::StoragePaths paths = db::storage_paths_in(folder.path());
};

}  // namespace

TEST(BackupTimestamps, Formats) {
  using namespace std::chrono;
  const sys_days day = 2026y / December / 14;
  const auto at = [&](nanoseconds extra) {
    return sys_time<nanoseconds>(day + 17h + 18min + 32s + extra);
  };
  EXPECT_EQ(db::format_rfc3339_utc(at(0ns)), "2026-12-14T17:18:32+00:00");
  EXPECT_EQ(db::format_rfc3339_utc(at(5ms)), "2026-12-14T17:18:32.005+00:00");
  EXPECT_EQ(db::format_rfc3339_utc(at(120us)), "2026-12-14T17:18:32.000120+00:00");
  EXPECT_EQ(db::format_rfc3339_utc(at(999999999ns)), "2026-12-14T17:18:32.999999999+00:00");

  std::tm local{};
  local.tm_year = 126, local.tm_mon = 0, local.tm_mday = 5, local.tm_hour = 7, local.tm_min = 8,
  local.tm_sec = 9;
  EXPECT_EQ(db::format_local_timestamp(local, 42), "20260105-070809-042");
  EXPECT_TRUE(std::regex_match(db::local_timestamp(), std::regex(R"(\d{8}-\d{6}-\d{3})")));
}

TEST(BackupWriter, SidecarText) {
  EXPECT_EQ(db::backup_metadata_text(
                {"2026-12-14T17:18:32+00:00", "/data/korvi.db", "/data/b \"1\".db", "manual"}),
            "{\n"
            "  \"createdAt\": \"2026-12-14T17:18:32+00:00\",\n"
            "  \"sourceDbPath\": \"/data/korvi.db\",\n"
            "  \"backupPath\": \"/data/b \\\"1\\\".db\",\n"
            "  \"integrityStatus\": \"ok\",\n"
            "  \"appVersion\": \"0.4.2\",\n"
            "  \"schemaVersion\": null,\n"
            "  \"reason\": \"manual\"\n"
            "}");
}

TEST_F(Backups, WritesACheckedCopyAndItsSidecar) {
  auto written = db::write_database_backup(paths, "manual");
  ASSERT_TRUE(written) << written.error();
  const std::string name = written->filename();
  std::smatch stamp;
  ASSERT_TRUE(std::regex_match(name, stamp, std::regex(R"(korvi-backup-(\d{8}-\d{6}-\d{3})\.db)")))
      << name;
  EXPECT_EQ(written->parent_path(), paths.daily_backups_dir);
  const std::string sidecar_name = "korvi-backup-" + stamp[1].str() + ".json";
  EXPECT_EQ(names_in(paths.daily_backups_dir), (std::vector<std::string>{name, sidecar_name}));

  const std::string sidecar = read_file(paths.daily_backups_dir / sidecar_name);
  std::smatch created;
  ASSERT_TRUE(std::regex_search(
      sidecar, created,
      std::regex(
          R"re("createdAt": "(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")re")));
  EXPECT_EQ(sidecar, db::backup_metadata_text({created[1].str(), paths.database_file.string(),
                                               written->string(), "manual"}));

  EXPECT_EQ(korvi::testing::outcome_text(db::check_database_integrity(*written)), "ok");
  EXPECT_EQ(TestDatabase(*written).value("SELECT label FROM t"), "kept");
}

TEST_F(Backups, DamagedDatabaseWritesNothing) {
  write_file(paths.database_file, std::string(2048, 'k'));
  EXPECT_EQ(db::write_database_backup(paths, "manual").error(),
            "Could not check local data storage: file is not a database");
  EXPECT_FALSE(std::filesystem::exists(paths.daily_backups_dir));
}

TEST_F(Backups, RotationKeepsTheSevenNewestBackupsAndLeavesOtherFiles) {
  std::filesystem::create_directories(paths.daily_backups_dir);
  const auto put = [&](const std::string& name) {
    write_file(paths.daily_backups_dir / name, "x");
  };
  // Eight older backups, one of them without its sidecar (and none with a readable one, so the
  // names date them); "zzz.db" sorts after every backup name and "aaa.db" before them.
  for (int i = 1; i <= 8; ++i) {
    const std::string stamp = "20200101-00000" + std::to_string(i) + "-000";
    put("korvi-backup-" + stamp + ".db");
    if (i != 4) put("korvi-backup-" + stamp + ".json");
  }
  for (const char* other :
       {"zzz.db", "aaa.db", "aaa.json", "notes.txt", "upper.DB", "korvi-backup-x.db.partial-1"})
    put(other);

  auto written = db::write_database_backup(paths, "startup_integrity_check");
  ASSERT_TRUE(written) << written.error();
  const std::string fresh = written->stem();
  // Files not named as the program names its backups take no part: "aaa.db" and "zzz.db" stay
  // and do not count among the seven.
  EXPECT_EQ(names_in(paths.daily_backups_dir),
            (std::vector<std::string>{
                "aaa.db", "aaa.json", "korvi-backup-20200101-000003-000.db",
                "korvi-backup-20200101-000003-000.json",
                "korvi-backup-20200101-000004-000.db",  // no sidecar
                "korvi-backup-20200101-000005-000.db", "korvi-backup-20200101-000005-000.json",
                "korvi-backup-20200101-000006-000.db", "korvi-backup-20200101-000006-000.json",
                "korvi-backup-20200101-000007-000.db", "korvi-backup-20200101-000007-000.json",
                "korvi-backup-20200101-000008-000.db", "korvi-backup-20200101-000008-000.json",
                fresh + ".db", fresh + ".json", "korvi-backup-x.db.partial-1", "notes.txt",
                "upper.DB", "zzz.db"}));
}

// After a westward time-zone change the newest backups carry the earliest local names; rotation
// used to delete them and the restore to pick an older one.
TEST(BackupRotation, SidecarTimesOrderTheBackups) {
  using namespace std::chrono;
  // Names are read as local time; UTC here makes the one without a sidecar land in one place.
  const char* zone = std::getenv("TZ");
  const std::optional<std::string> old_zone =
      zone ? std::optional<std::string>(zone) : std::nullopt;
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  const auto at = [](const char* text) { return *db::parse_rfc3339(text); };
  const auto ordered = db::order_newest_first({
      {"/b/korvi-backup-20261227-100000-000.db", at("2026-12-27T18:00:00+00:00")},
      {"/b/korvi-backup-20261227-110000-000.db", at("2026-12-27T11:00:00Z")},
      {"/b/korvi-backup-20261227-120000-000.db", std::nullopt},
      {"/b/notes.db", at("2030-01-01T00:00:00Z")},
      {"/b/korvi-backup-x.db", std::nullopt},
      // The repeated hour of a change from summer time: the later copy has the same name hour.
      {"/b/korvi-backup-20261227-103000-000.db", at("2026-12-27T19:30:00.5+01:00")},
  });
  // The one without a sidecar is dated by its name; the two foreign names are left out.
  const std::vector<std::filesystem::path> expected = {
      "/b/korvi-backup-20261227-103000-000.db", "/b/korvi-backup-20261227-100000-000.db",
      "/b/korvi-backup-20261227-120000-000.db", "/b/korvi-backup-20261227-110000-000.db"};
  EXPECT_EQ(ordered, expected);

  struct Case {
    const char* text;
    std::optional<long long> seconds;  // since 1970 in UTC
  };
  const Case cases[] = {{"1970-01-01T00:00:00Z", 0},
                        {"1970-01-01T01:00:00+01:00", 0},
                        {"1970-01-01T00:00:00-00:30", 1800},
                        {"2026-12-14T17:18:32+00:00", 1797268712},
                        {"2026-02-30T00:00:00Z", std::nullopt},
                        {"2026-12-14 17:18:32Z", std::nullopt},
                        {"2026-12-14T17:18:32", std::nullopt},
                        {"2026-12-14T17:18:32.Z", std::nullopt},
                        {"", std::nullopt}};
  for (const Case& c : cases) {
    const auto parsed = db::parse_rfc3339(c.text);
    ASSERT_EQ(parsed.has_value(), c.seconds.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(floor<seconds>(parsed->time_since_epoch()).count(), *c.seconds) << c.text;
    }
  }
  EXPECT_EQ(db::parse_rfc3339("2026-12-14T17:18:32.123456789+00:00")->time_since_epoch().count() %
                1000000000,
            123456789);
  EXPECT_FALSE(db::parse_local_timestamp("20261314-000000-000"));
  EXPECT_TRUE(db::parse_local_timestamp("20261227-235959-999"));
  if (old_zone) {
    ::setenv("TZ", old_zone->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TEST(BackupRotation, ListingOfAMissingFolderIsEmpty) {
  auto listed = db::list_backup_files("/nonexistent/korvi/daily");
  ASSERT_TRUE(listed);
  EXPECT_TRUE(listed->empty());
}

// A byte copy taken while another connection commits can be torn; every backup must be a sound
// snapshot of some committed state.
TEST_F(Backups, CopiesTakenDuringWritesAreConsistent) {
  std::atomic<bool> stop{false};
  // The writer commits without pause but leaves a moment between transactions, as pages do: a
  // writer that never lets go would starve any reader past the busy timeout on a loaded machine.
  std::jthread writer([&] {
    TestDatabase database(paths.database_file);
    database.exec("PRAGMA busy_timeout = 5000");
    while (!stop) {
      database.exec(
          "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
          "INSERT INTO t (label) SELECT hex(randomblob(200)) FROM n; COMMIT;");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // Stops the writer on every way out of the test, a failed assertion included.
  struct StopWriter {
    std::atomic<bool>& stop;
    ~StopWriter() { stop = true; }
  } stop_writer{stop};
  for (int round = 0; round < 6; ++round) {
    auto written = db::write_database_backup(paths, "manual");
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(korvi::testing::outcome_text(db::check_database_integrity(*written)), "ok");
    EXPECT_EQ(std::stoi(TestDatabase(*written).value("SELECT count(*) % 100 FROM t")), 1);
  }
}

// A restore after a westward time-zone change used to bring back an older database than the
// newest intact backup.
TEST_F(Backups, RestorePicksTheBackupWithTheNewestSidecarTime) {
  std::filesystem::create_directories(paths.daily_backups_dir);
  const auto put = [&](const std::string& stamp, const std::string& created,
                       const std::string& label) {
    const auto file = paths.daily_backups_dir / ("korvi-backup-" + stamp + ".db");
    TestDatabase(file).exec("CREATE TABLE t (label TEXT); INSERT INTO t VALUES ('" + label + "');");
    write_file(std::filesystem::path(file).replace_extension(".json"),
               "{\n  \"createdAt\": \"" + created + "\"\n}");
  };
  put("20261227-180000-000", "2026-12-27T17:00:00+00:00", "older");
  put("20261227-170500-000", "2026-12-27T17:05:00+00:00", "with the last project");
  const auto chosen = db::find_latest_safe_backup(paths.daily_backups_dir, std::nullopt);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(TestDatabase(*chosen).value("SELECT label FROM t"), "with the last project");
}
