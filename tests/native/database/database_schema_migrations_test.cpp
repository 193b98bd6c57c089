#include "src/commands/database/database_schema_migrations.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "tests/native/support/outcome_text.h"
#include "tests/native/support/sqlite_fixture.h"
#include "tests/native/support/temp_folder.h"
#include "tests/native/support/test_app_handle.h"

namespace db = korvi::database;
using korvi::testing::outcome_text;
using korvi::testing::TempFolder;
using korvi::testing::TestDatabase;

namespace {

// Applies the first `last` versions by hand, as an older build of the program left the file.
void migrate_by_hand_to(const std::filesystem::path& file, std::int64_t last) {
  TestDatabase database(file);
  database.exec(
      "CREATE TABLE _sqlx_migrations (version BIGINT PRIMARY KEY, description TEXT NOT NULL, "
      "installed_on "
      "TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, success BOOLEAN NOT NULL, checksum BLOB NOT "
      "NULL, "
      "execution_time BIGINT NOT NULL)");
  for (const auto& migration : db::database_migrations()) {
    if (migration.version > last) break;
    database.exec(std::string(migration.sql));
    database.exec(
        "INSERT INTO _sqlx_migrations (version, description, success, checksum, execution_time) "
        "VALUES (" +
        std::to_string(migration.version) + ", '" + std::string(migration.description) +
        "', 1, x'1234', 7)");
  }
}

std::string columns_of(TestDatabase& database, const std::string& table) {
  std::string out;
  for (const auto& row :
       database.rows("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('" +
                     table + "') ORDER BY cid")) {
    out += row + "\n";
  }
  return out;
}

class Migrations : public ::testing::Test {
 protected:
  TempFolder folder;
  std::filesystem::path file = folder.path() / "korvi.db";
};

}  // namespace

TEST_F(Migrations, EmptyFileGetsTheWholeSchema) {
  korvi::testing::create_empty_file(file);
  ASSERT_EQ(outcome_text(db::migrate_database(file)), "ok");

  TestDatabase database(file);
  std::vector<std::string> expected_rows;
  for (const auto& migration : db::database_migrations()) {
    expected_rows.push_back(std::to_string(migration.version) + "|" +
                            std::string(migration.description) + "|1||0");
  }
  EXPECT_EQ(
      database.rows("SELECT version, description, success, hex(checksum), execution_time FROM "
                    "_sqlx_migrations ORDER BY version"),
      expected_rows);
  EXPECT_EQ(expected_rows.front(), "1|create_projects_table|1||0");
  EXPECT_EQ(expected_rows.back(), "15|create_project_page_records_table|1||0");
  EXPECT_EQ(
      database.value(
          "SELECT count(*) FROM _sqlx_migrations WHERE installed_on LIKE '____-__-__ __:__:__'"),
      "15");

  EXPECT_EQ(columns_of(database, "projects"),
            "id|TEXT|1|NULL|1\nname|TEXT|1|NULL|0\nvideo_path|TEXT|1|NULL|0\nvideo_filename|TEXT|1|"
            "NULL|0\n"
            "video_duration_seconds|INTEGER|0|NULL|0\ncreated_at|TEXT|1|NULL|0\nupdated_at|TEXT|1|"
            "NULL|0\n"
            "dashboard_template_id|TEXT|0|NULL|0\n");
  EXPECT_EQ(
      columns_of(database, "tags"),
      "id|TEXT|1|NULL|1\nproject_id|TEXT|1|NULL|0\nparent_id|TEXT|0|NULL|0\nname|TEXT|1|NULL|0\n"
      "color|TEXT|1|NULL|0\nicon|TEXT|1|NULL|0\nhotkey|TEXT|0|NULL|0\npre_roll_seconds|REAL|1|0|0\n"
      "post_roll_seconds|REAL|1|0|0\nsort_order|INTEGER|1|0|0\ncreated_at|TEXT|1|NULL|0\n"
      "updated_at|TEXT|1|NULL|0\n");
  EXPECT_EQ(columns_of(database, "dashboard_templates"),
            "id|TEXT|1|NULL|1\nname|TEXT|1|NULL|0\nsport|TEXT|1|NULL|0\nwidth|INTEGER|1|NULL|0\n"
            "height|INTEGER|1|NULL|0\ncreated_at|TEXT|1|NULL|0\nupdated_at|TEXT|1|NULL|0\n"
            "grid_visible|INTEGER|1|0|0\ngrid_size|INTEGER|1|20|0\ncanvas_background_color|TEXT|1|'"
            "#f8fafc'|0\n");
  EXPECT_EQ(
      columns_of(database, "dashboard_buttons"),
      "id|TEXT|1|NULL|1\ntemplate_id|TEXT|1|NULL|0\nparent_button_id|TEXT|0|NULL|0\nname|TEXT|1|"
      "NULL|0\n"
      "type|TEXT|1|NULL|0\nx|INTEGER|1|NULL|0\ny|INTEGER|1|NULL|0\nwidth|INTEGER|1|NULL|0\n"
      "height|INTEGER|1|NULL|0\nz_index|INTEGER|1|0|0\ncolor|TEXT|1|NULL|0\nshape|TEXT|1|NULL|0\n"
      "font_size|INTEGER|1|NULL|0\nfont_weight|TEXT|1|NULL|0\nhotkey|TEXT|0|NULL|0\npre_roll|REAL|"
      "1|0|0\n"
      "post_roll|REAL|1|0|0\nmanual_mode|INTEGER|1|0|0\nis_hidden|INTEGER|1|0|0\nis_locked|INTEGER|"
      "1|0|0\n"
      "created_at|TEXT|1|NULL|0\nupdated_at|TEXT|1|NULL|0\nsection_id|TEXT|0|NULL|0\nnotes|TEXT|1|'"
      "'|0\n"
      "opacity|REAL|1|1|0\nborder_radius|INTEGER|1|10|0\ntext_align|TEXT|1|'center'|0\n"
      "lock_position|INTEGER|1|0|0\nlock_resize|INTEGER|1|0|0\nruntime_action|TEXT|1|'default'|0\n"
      "action_target_id|TEXT|0|NULL|0\naction_state_key|TEXT|0|NULL|0\naction_state_value|TEXT|0|"
      "NULL|0\n"
      "visibility_condition|TEXT|1|'always'|0\nvisibility_source_id|TEXT|0|NULL|0\n"
      "visibility_state_key|TEXT|0|NULL|0\nvisibility_state_value|TEXT|0|NULL|0\n"
      "is_inactive|INTEGER|1|0|0\nshow_hotkey|INTEGER|1|1|0\nfont_style|TEXT|1|'normal'|0\n"
      "text_color|TEXT|1|'#ffffff'|0\nfont_family|TEXT|1|'system-ui'|0\nimage_path|TEXT|0|NULL|0\n"
      "hide_descriptor_icon|INTEGER|1|0|0\n");
  EXPECT_EQ(
      columns_of(database, "dashboard_sections"),
      "id|TEXT|1|NULL|1\ntemplate_id|TEXT|1|NULL|0\nname|TEXT|1|NULL|0\nx|INTEGER|1|NULL|0\n"
      "y|INTEGER|1|NULL|0\nwidth|INTEGER|1|NULL|0\nheight|INTEGER|1|NULL|0\nz_index|INTEGER|1|0|0\n"
      "color|TEXT|1|NULL|0\nis_collapsed|INTEGER|1|0|0\ncreated_at|TEXT|1|NULL|0\nupdated_at|TEXT|"
      "1|NULL|0\n"
      "notes|TEXT|1|''|0\nopacity|REAL|1|1|0\nborder_radius|INTEGER|1|12|0\nlock_position|INTEGER|"
      "1|0|0\n"
      "lock_resize|INTEGER|1|0|0\n");
  EXPECT_EQ(database.rows("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE "
                          "'idx_%' ORDER BY name"),
            (std::vector<std::string>{
                "idx_dashboard_buttons_parent_id", "idx_dashboard_buttons_section_id",
                "idx_dashboard_buttons_template_hotkey", "idx_dashboard_buttons_template_id",
                "idx_dashboard_sections_template_id", "idx_projects_dashboard_template_id",
                "idx_projects_updated_at", "idx_tags_parent_id", "idx_tags_project_hotkey",
                "idx_tags_project_id"}));
  EXPECT_EQ(database.rows("SELECT \"table\", \"from\", \"to\", on_delete FROM "
                          "pragma_foreign_key_list('dashboard_buttons') "
                          "ORDER BY \"from\""),
            (std::vector<std::string>{"dashboard_buttons|parent_button_id|id|SET NULL",
                                      "dashboard_templates|template_id|id|CASCADE"}));

  // A second run finds every version recorded and changes nothing.
  ASSERT_EQ(outcome_text(db::migrate_database(file)), "ok");
  EXPECT_EQ(database.value("SELECT count(*) FROM _sqlx_migrations"), "15");
}

TEST_F(Migrations, FileAtVersionEightGetsTheRestInOrder) {
  migrate_by_hand_to(file, 8);
  ASSERT_EQ(outcome_text(db::migrate_database(file)), "ok");
  TestDatabase database(file);
  EXPECT_EQ(database.rows("SELECT version, hex(checksum) FROM _sqlx_migrations WHERE version IN "
                          "(8, 9, 14) ORDER BY version"),
            (std::vector<std::string>{"8|1234", "9|", "14|"}));
  EXPECT_EQ(
      database.value("SELECT group_concat(name, ',') FROM (SELECT name FROM "
                     "pragma_table_info('dashboard_buttons') "
                     "WHERE cid >= 37 ORDER BY cid)"),
      "is_inactive,show_hotkey,font_style,text_color,font_family,image_path,hide_descriptor_icon");
}

TEST_F(Migrations, RefusedMigrationRollsBackAndStopsThere) {
  struct Case {
    const char* name;
    const char* tamper;
    const char* error;
  };
  const Case cases[] = {
      {"column already there",
       "ALTER TABLE dashboard_buttons ADD COLUMN is_inactive INTEGER NOT NULL DEFAULT 0",
       "Could not update local data storage (add_dashboard_button_inactive_state) : duplicate "
       "column name: "
       "is_inactive"},
      {"unsuccessful row",
       "INSERT INTO _sqlx_migrations (version, description, success, checksum, execution_time) "
       "VALUES (9, 'add_dashboard_button_inactive_state', 0, x'', 0)",
       "Could not record local data migration: UNIQUE constraint failed: _sqlx_migrations.version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(file);
    migrate_by_hand_to(file, 8);
    TestDatabase(file).exec(c.tamper);
    EXPECT_EQ(db::migrate_database(file).error(), c.error);
    TestDatabase database(file);
    EXPECT_EQ(database.value("SELECT max(version) FROM _sqlx_migrations WHERE success = 1"), "8");
    EXPECT_EQ(database.value("SELECT count(*) FROM pragma_table_info('dashboard_buttons') WHERE "
                             "name = 'show_hotkey'"),
              "0");
  }
}

TEST_F(Migrations, MissingOrDamagedFileIsNotMigrated) {
  EXPECT_EQ(db::migrate_database(file).error(),
            "Could not open local data storage: unable to open database file");
  EXPECT_FALSE(std::filesystem::exists(file));

  korvi::testing::write_file(file, std::string(4096, 'x'));
  EXPECT_EQ(db::migrate_database(file).error(),
            "Could not check local data storage: file is not a database");
  EXPECT_EQ(korvi::testing::read_file(file), std::string(4096, 'x'));
}

// Two windows start at once and both migrate the new file: no version may run twice, and neither
// window may fail.
TEST_F(Migrations, ConcurrentRunsOnOneNewFileBothSucceed) {
  for (int round = 0; round < 5; ++round) {
    std::filesystem::remove(file);
    korvi::testing::create_empty_file(file);
    // Children are forked before any thread exists (a fork must not copy a held lock); all
    // runners start together when the pipe is closed.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 2; ++i) {
      pid_t child = fork();
      if (child == 0) {
        close(start[1]);
        char byte;
        (void)!read(start[0], &byte, 1);
        _exit(db::migrate_database(file) ? 0 : 1);
      }
      children.push_back(child);
    }
    close(start[0]);
    std::vector<framework::Result<void>> results(4);
    std::vector<std::thread> threads;
    std::promise<void> go;
    std::shared_future<void> started = go.get_future().share();
    for (auto& result : results) {
      threads.emplace_back([&result, started, this] {
        started.wait();
        result = db::migrate_database(file);
      });
    }
    close(start[1]);
    go.set_value();
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(outcome_text(result), "ok");
    for (pid_t child : children) {
      int status = 0;
      waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(TestDatabase(file).value(
                  "SELECT count(*), min(version), max(version) FROM _sqlx_migrations"),
              "15|1|15");
  }
}

TEST(MigrationCommand, PreparesTheFolderAndOpensTheFileByPath) {
  TempFolder base;
  // Folder names that a URI would read as query, fragment or escape.
  korvi::testing::ScopedEnvironment data_home("XDG_DATA_HOME",
                                              (base.path() / "a?mode=memory#b%41").string());
  korvi::testing::TestAppHandle app;
  const auto folder = base.path() / "a?mode=memory#b%41" / "com.quenlow.korvi";

  auto outcome = korvi::testing::call_command(app, "run_korvi_database_migrations",
                                              framework::json::Value::object({}));
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->ok);
  EXPECT_EQ(outcome->value, framework::json::Value(
                                "Could not open local data storage: unable to open database file"));
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  korvi::testing::create_empty_file(folder / "korvi.db");
  outcome = korvi::testing::call_command(app, "run_korvi_database_migrations",
                                         framework::json::Value::object({}));
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->ok);
  EXPECT_TRUE(outcome->value.is_null());
  EXPECT_EQ(TestDatabase(folder / "korvi.db").value("SELECT count(*) FROM _sqlx_migrations"), "15");
}
