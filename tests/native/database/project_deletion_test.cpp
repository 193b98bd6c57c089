#include "src/commands/database/project_deletion.h"

#include <gtest/gtest.h>

#include "src/commands/database/database_schema_migrations.h"
#include "src/commands/database/storage_paths.h"
#include "tests/native/support/outcome_text.h"
#include "tests/native/support/sqlite_fixture.h"
#include "tests/native/support/temp_folder.h"
#include "tests/native/support/test_app_handle.h"

namespace db = korvi::database;
namespace json = framework::json;
using korvi::testing::outcome_text;
using korvi::testing::TestDatabase;

namespace {

class ProjectDeletion : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(storage.data_dir);
    korvi::testing::create_empty_file(storage.database_file);
    ASSERT_EQ(outcome_text(db::migrate_database(storage.database_file)), "ok");
    TestDatabase database(storage.database_file);
    database.exec(R"sql(
      INSERT INTO dashboard_templates (id, name, sport, width, height, created_at, updated_at)
        VALUES ('w1', 'Offense', 'Basketball', 1280, 720, 't0', 't0');
      INSERT INTO projects (id, name, video_path, video_filename, created_at, updated_at, dashboard_template_id) VALUES
        ('p1', 'Game 1', '/v/1.mp4', '1.mp4', 't0', 't0', 'w1'),
        ('p2', 'Game 2', '/v/2.mp4', '2.mp4', 't0', 't0', 'w1');
      INSERT INTO tags (id, project_id, parent_id, name, color, icon, hotkey, created_at, updated_at) VALUES
        ('t1', 'p1', NULL, 'Shot', 'red', 'ball', 'S', 't0', 't0'),
        ('t2', 'p1', 't1', 'Three', 'red', 'ball', NULL, 't0', 't0'),
        ('t3', 'p2', NULL, 'Shot', 'red', 'ball', 'S', 't0', 't0');
    )sql");
  }

  std::string contents() {
    TestDatabase database(storage.database_file);
    std::string out;
    for (const char* query :
         {"SELECT id FROM projects ORDER BY id", "SELECT id FROM tags ORDER BY id",
          "SELECT id FROM dashboard_templates"}) {
      for (const auto& row : database.rows(query)) out += row + " ";
      out += "/ ";
    }
    return out;
  }

  korvi::testing::TempFolder base;
  korvi::testing::ScopedEnvironment data_home{"XDG_DATA_HOME", base.path().string()};
  framework::AppPaths paths{"com.quenlow.korvi"};
  db::StoragePaths storage = db::storage_paths_in(base.path() / "com.quenlow.korvi");
};

}  // namespace

TEST_F(ProjectDeletion, RemovesTheProjectAndItsTagsOnly) {
  korvi::testing::TestAppHandle app;
  auto outcome = korvi::testing::call_command(app, "delete_project_transaction",
                                              json::Value::object({{"projectId", "p1"}}));
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->ok);
  EXPECT_TRUE(outcome->value.is_null());
  EXPECT_EQ(contents(), "p2 / t3 / w1 / ");

  EXPECT_EQ(outcome_text(db::delete_project_transaction(paths, "nobody")), "ok");
  EXPECT_EQ(outcome_text(db::delete_project_transaction(paths, " p2")),
            "ok");  // ids are not trimmed
  EXPECT_EQ(contents(), "p2 / t3 / w1 / ");
}

TEST_F(ProjectDeletion, AFailingStepUndoesTheWholeDeletion) {
  TestDatabase(storage.database_file)
      .exec("CREATE TRIGGER keep BEFORE DELETE ON projects BEGIN SELECT RAISE(ABORT, 'kept'); END");
  EXPECT_EQ(db::delete_project_transaction(paths, "p1").error(),
            "Could not delete project transaction: kept");
  EXPECT_EQ(contents(), "p1 p2 / t1 t2 t3 / w1 / ");
}

TEST_F(ProjectDeletion, WriterHoldingTheLockPastTheTimeout) {
  TestDatabase holder(storage.database_file);
  holder.exec("BEGIN IMMEDIATE");
  EXPECT_EQ(db::delete_project_transaction(paths, "p1").error(),
            "Could not delete project transaction: database is locked");
  holder.exec("ROLLBACK");
  EXPECT_EQ(contents(), "p1 p2 / t1 t2 t3 / w1 / ");
}

TEST_F(ProjectDeletion, MissingFileIsNotCreated) {
  std::filesystem::remove(storage.database_file);
  EXPECT_EQ(db::delete_project_transaction(paths, "p1").error(),
            "Could not open project database connection: unable to open database file");
  EXPECT_FALSE(std::filesystem::exists(storage.database_file));
}

TEST(ProjectDeletionCommand, MissingIdIsRefusedBeforeAnythingIsOpened) {
  korvi::testing::TempFolder base;
  korvi::testing::ScopedEnvironment data_home("XDG_DATA_HOME", base.path().string());
  korvi::testing::TestAppHandle app;
  auto outcome = korvi::testing::call_command(app, "delete_project_transaction",
                                              json::Value::object({{"id", "p1"}}));
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->ok);
  EXPECT_EQ(
      outcome->value,
      json::Value("invalid args `projectId` for command `delete_project_transaction`: command "
                  "delete_project_transaction missing required key projectId"));
  EXPECT_FALSE(std::filesystem::exists(base.path() / "com.quenlow.korvi"));
}

TEST(DatabaseFilePath, CreatesTheFolderAndRefusesNamesThatAreNotUtf8) {
  korvi::testing::TempFolder base;
  {
    korvi::testing::ScopedEnvironment data_home("XDG_DATA_HOME", base.path().string());
    auto file = db::database_file_path(framework::AppPaths("com.quenlow.korvi"));
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(*file, base.path() / "com.quenlow.korvi" / "korvi.db");
    EXPECT_TRUE(std::filesystem::is_directory(file->parent_path()));
    EXPECT_EQ(file->parent_path(),
              db::storage_paths(framework::AppPaths("com.quenlow.korvi"))->data_dir);
  }
  korvi::testing::ScopedEnvironment data_home("XDG_DATA_HOME", (base.path() / "caf\xe9").string());
  EXPECT_EQ(db::database_file_path(framework::AppPaths("com.quenlow.korvi")).error(),
            "Could not build SQLite database path.");
}

TEST(Utf8, Validation) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {{"plain", true},         {"caf\xc3\xa9", true},
                        {"\xe2\x82\xac", true},  {"\xf0\x9f\x8f\x80", true},
                        {"caf\xe9", false},      {"\xc0\xaf", false},
                        {"\xed\xa0\x80", false}, {"\xf4\x90\x80\x80", false},
                        {"\xe2\x82", false}};
  for (const Case& c : cases) EXPECT_EQ(db::is_valid_utf8(c.text), c.valid) << c.text;
}
