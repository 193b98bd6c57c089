#include "src/commands/database/database_integrity.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/native/support/sqlite_fixture.h"
#include "tests/native/support/temp_folder.h"

namespace db = korvi::database;
using korvi::testing::read_file;
using korvi::testing::TempFolder;
using korvi::testing::TestDatabase;
using korvi::testing::write_file;

namespace {

// A file of several pages with an index over text values.
void make_sound_database(const std::filesystem::path& file) {
  TestDatabase database(file);
  database.exec(
      "CREATE TABLE t (id INTEGER PRIMARY KEY, label TEXT); CREATE INDEX t_label ON t(label);");
  database.exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
      "INSERT INTO t (label) SELECT printf('MARK%06d', i) FROM n");
}

void replace_first(const std::filesystem::path& file, const std::string& from,
                   const std::string& to) {
  std::string bytes = read_file(file);
  bytes.replace(bytes.find(from), from.size(), to);
  write_file(file, bytes);
}

}  // namespace

TEST(DatabaseIntegrity, TellsDamageFromOtherFailures) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    bool ok;
    bool damaged;
    const char* text;  // the whole text, or its start when it ends in "…"
  };
  const Case cases[] = {
      {"sound file", make_sound_database, true, false, ""},
      {"empty file", [](const auto& file) { write_file(file, ""); }, true, false, ""},
      {"garbage over the header",
       [](const auto& file) {
         make_sound_database(file);
         std::string bytes = read_file(file);
         bytes.replace(0, 100, std::string(100, '\x5a'));
         write_file(file, bytes);
       },
       false, true, "Could not check local data storage: file is not a database"},
      {"truncated file",
       [](const auto& file) {
         make_sound_database(file);
         std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
       },
       false, true, "…"},
      {"not a database", [](const auto& file) { write_file(file, std::string(3000, 'k')); }, false,
       true, "Could not check local data storage: file is not a database"},
      {"row and index disagree",
       [](const auto& file) {
         make_sound_database(file);
         replace_first(file, "MARK000777", "MARK000xxx");
       },
       false, true, "integrity_check returned …"},
      {"missing file", [](const auto&) {}, false, false,
       "Could not open local data storage: unable to open database file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const auto file = folder.path() / "korvi.db";
    c.make(file);
    auto outcome = db::inspect_database_integrity(file);
    ASSERT_EQ(outcome.has_value(), c.ok) << (outcome ? "" : outcome.error().text);
    if (c.ok) continue;
    EXPECT_EQ(outcome.error().damaged, c.damaged);
    const std::string text = c.text;
    if (text.ends_with("…")) {
      EXPECT_TRUE(outcome.error().text.starts_with(text.substr(0, text.size() - 3)))
          << outcome.error().text;
    } else {
      EXPECT_EQ(outcome.error().text, text);
    }
    EXPECT_EQ(db::check_database_integrity(file).error(), outcome.error().text);
  }
}

TEST(DatabaseIntegrity, NameThatIsNotUtf8IsRefused) {
  EXPECT_EQ(db::check_database_integrity("/tmp/\xff/korvi.db").error(),
            "Could not build database path.");
}
