#include "src/commands/database/project_page_records.h"

#include <gtest/gtest.h>

#include <map>

#include "src/commands/database/database_schema_migrations.h"
#include "src/commands/database/project_deletion.h"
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

class ProjectPageRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(storage.data_dir);
    korvi::testing::create_empty_file(storage.database_file);
    ASSERT_EQ(outcome_text(db::migrate_database(storage.database_file)), "ok");
    TestDatabase(storage.database_file)
        .exec(
            "INSERT INTO projects (id, name, video_path, video_filename, created_at, updated_at) "
            "VALUES ('p1', 'Game 1', '/v/1.mp4', '1.mp4', 't0', 't0'), "
            "('p2', 'Game 2', '/v/2.mp4', '2.mp4', 't0', 't0')");
  }

  std::string rows() {
    std::string out;
    for (const auto& row :
         TestDatabase(storage.database_file)
             .rows("SELECT project_id, key, length(value), stored_at FROM project_page_records "
                   "ORDER BY project_id, key")) {
      out += row + " ";
    }
    return out;
  }

  std::optional<korvi::testing::CallOutcome> call(const char* name, json::Value args) {
    return korvi::testing::call_command(app, name, std::move(args));
  }

  korvi::testing::TempFolder base;
  korvi::testing::ScopedEnvironment data_home{"XDG_DATA_HOME", base.path().string()};
  framework::AppPaths paths{"com.quenlow.korvi"};
  db::StoragePaths storage = db::storage_paths_in(base.path() / "com.quenlow.korvi");
  korvi::testing::TestAppHandle app;
};

json::Value record(std::string key, std::string value, std::string stored_at) {
  return json::Value::object(
      {{"key", std::move(key)}, {"value", std::move(value)}, {"storedAt", std::move(stored_at)}});
}

}  // namespace

// The texts come back exactly as given, through the commands the page calls: plain, Cyrillic,
// a megabyte of data URL, an empty text, and a project with no records at all.
TEST_F(ProjectPageRecords, StoreAnswersWhatTheFileHoldsAndReadGivesItBack) {
  const std::string card = "data:image/png;base64," + std::string(1024 * 1024, 'A');
  const std::string cyrillic = "{\"categoryName\":\"Бросок \\u2014 трёхочковый\"}";
  json::Array records = {record("korvi.registerFeed.project.p1", "{\"items\":[]}", "t1"),
                         record("korvi.playlist.project.p1", cyrillic, "t2"),
                         record("korvi.presentations.project.p1", card, "t3"),
                         record("korvi.registerFeed.projectSession.p1", "", "t4")};
  auto stored = call("store_project_page_records",
                     json::Value::object({{"projectId", "p1"}, {"records", json::Value(records)}}));
  ASSERT_TRUE(stored);
  ASSERT_TRUE(stored->ok) << json::write(stored->value);
  ASSERT_EQ(stored->value.as_array().size(), 4u);

  auto read = call("read_project_page_records", json::Value::object({{"projectId", "p1"}}));
  ASSERT_TRUE(read && read->ok);
  EXPECT_EQ(read->value, stored->value);
  std::map<std::string, std::string> by_key;
  for (const auto& row : read->value.as_array())
    by_key[row.find("key")->as_string()] = row.find("value")->as_string();
  EXPECT_EQ(by_key["korvi.presentations.project.p1"], card);
  EXPECT_EQ(by_key["korvi.playlist.project.p1"], cyrillic);
  EXPECT_EQ(by_key["korvi.registerFeed.projectSession.p1"], "");

  auto none = call("read_project_page_records", json::Value::object({{"projectId", "p2"}}));
  ASSERT_TRUE(none && none->ok);
  EXPECT_EQ(none->value, json::Value(json::Array{}));

  ASSERT_TRUE(
      db::store_project_page_records(paths, "p%", {{"", "korvi.playlist.project.p%", "x", "t5"}}));
  auto playlists = db::read_project_page_records(paths, "", "korvi.playlist.");
  ASSERT_TRUE(playlists) << playlists.error();
  ASSERT_EQ(playlists->size(), 2u);
  EXPECT_EQ((*playlists)[0].project_id + " " + (*playlists)[1].project_id, "p% p1");
  EXPECT_EQ(db::read_project_page_records(paths, "p", "")->size(), 0u);  // no pattern matching

  auto listed = call("list_project_page_records", json::Value::object({}));
  ASSERT_TRUE(listed && listed->ok);
  EXPECT_EQ(listed->value.as_array().front(),
            json::Value::object(
                {{"projectId", "p%"}, {"key", "korvi.playlist.project.p%"}, {"storedAt", "t5"}}));
  EXPECT_EQ(listed->value.as_array().size(), 5u);
}

TEST_F(ProjectPageRecords, StoringAgainReplacesAndDeleteRemovesOnlyTheNamedKeys) {
  ASSERT_TRUE(
      db::store_project_page_records(paths, "p1", {{"", "a", "1", "t1"}, {"", "b", "22", "t1"}}));
  ASSERT_TRUE(db::store_project_page_records(paths, "p2", {{"", "a", "333", "t1"}}));
  auto again = db::store_project_page_records(paths, "p1", {{"", "a", "4444", "t9"}});
  ASSERT_TRUE(again) << again.error();
  // The answer holds only the keys of this call.
  ASSERT_EQ(again->size(), 1u);
  EXPECT_EQ((*again)[0].value, "4444");
  EXPECT_EQ(rows(), "p1|a|4|t9 p1|b|2|t1 p2|a|3|t1 ");

  EXPECT_EQ(outcome_text(db::delete_project_page_records(paths, "p1", {"a", "unknown"})), "ok");
  EXPECT_EQ(rows(), "p1|b|2|t1 p2|a|3|t1 ");
}

TEST_F(ProjectPageRecords, AFailingRowLeavesTheEarlierOnesUnstored) {
  TestDatabase(storage.database_file)
      .exec(
          "CREATE TRIGGER refuse BEFORE INSERT ON project_page_records WHEN NEW.key = 'bad' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  auto stored = db::store_project_page_records(paths, "p1",
                                               {{"", "good", "1", "t1"}, {"", "bad", "2", "t1"}});
  ASSERT_FALSE(stored);
  EXPECT_EQ(stored.error(), "Could not store project records: refused");
  EXPECT_EQ(rows(), "");
}

TEST_F(ProjectPageRecords, BadArgumentsAreRefusedAndStoreNothing) {
  struct Case {
    json::Value args;
    const char* error;
  };
  const Case cases[] = {
      {json::Value::object(
           {{"projectId", "p1"},
            {"records", json::Value::array({record("k", "1", "t"), record("k", "2", "t")})}}),
       "invalid args `records` for command `store_project_page_records`: the key `k` is given "
       "twice"},
      {json::Value::object({{"projectId", "p1"},
                            {"records", json::Value::array({json::Value::object(
                                            {{"key", "k"}, {"value", "1"}})})}}),
       "invalid args `records` for command `store_project_page_records`: missing field `storedAt`"},
      {json::Value::object(
           {{"projectId", "p1"}, {"records", json::Value::array({record("", "1", "t")})}}),
       "invalid args `records` for command `store_project_page_records`: a record needs a key"},
  };
  for (const Case& c : cases) {
    auto outcome = call("store_project_page_records", c.args);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->ok);
    EXPECT_EQ(outcome->value, json::Value(c.error));
  }
  EXPECT_EQ(rows(), "");
}

TEST_F(ProjectPageRecords, DeletingAProjectRemovesItsRecordsInTheSameTransaction) {
  ASSERT_TRUE(db::store_project_page_records(paths, "p1", {{"", "a", "1", "t1"}}));
  ASSERT_TRUE(db::store_project_page_records(paths, "p2", {{"", "a", "2", "t1"}}));
  EXPECT_EQ(outcome_text(db::delete_project_transaction(paths, "p1")), "ok");
  EXPECT_EQ(rows(), "p2|a|1|t1 ");

  // A step that fails keeps the records with the project.
  TestDatabase(storage.database_file)
      .exec("CREATE TRIGGER keep BEFORE DELETE ON projects BEGIN SELECT RAISE(ABORT, 'kept'); END");
  EXPECT_FALSE(db::delete_project_transaction(paths, "p2"));
  EXPECT_EQ(rows(), "p2|a|1|t1 ");
}
