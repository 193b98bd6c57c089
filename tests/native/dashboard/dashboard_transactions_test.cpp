#include "src/commands/dashboard/dashboard_transactions.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "src/commands/database/database_schema_migrations.h"
#include "tests/native/dashboard/dashboard_fixture.h"
#include "tests/native/support/outcome_text.h"
#include "tests/native/support/sqlite_fixture.h"
#include "tests/native/support/temp_folder.h"
#include "tests/native/support/test_app_handle.h"

namespace dash = korvi::dashboard;
namespace json = framework::json;
using json::Value;
using korvi::testing::button_object;
using korvi::testing::outcome_text;
using korvi::testing::section_object;
using korvi::testing::TestDatabase;
using korvi::testing::with;

namespace {

std::vector<dash::DashboardButtonPayload> buttons_of(std::initializer_list<Value> objects) {
  std::vector<dash::DashboardButtonPayload> out;
  for (const auto& object : objects) out.push_back(*dash::read_dashboard_button_payload(object));
  return out;
}

std::vector<dash::DashboardSectionPayload> sections_of(std::initializer_list<const char*> ids) {
  std::vector<dash::DashboardSectionPayload> out;
  for (const char* id : ids)
    out.push_back(*dash::read_dashboard_section_payload(section_object(id)));
  return out;
}

class DashboardTransactions : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(file.parent_path());
    korvi::testing::create_empty_file(file);
    ASSERT_EQ(outcome_text(korvi::database::migrate_database(file)), "ok");
    TestDatabase(file).exec(R"sql(
      INSERT INTO dashboard_templates (id, name, sport, width, height, created_at, updated_at) VALUES
        ('w1', 'Offense', 'Basketball', 1280, 720, 't0', 't0'),
        ('w2', 'Defense', 'Basketball', 1280, 720, 't0', 't0');
      INSERT INTO projects (id, name, video_path, video_filename, created_at, updated_at, dashboard_template_id) VALUES
        ('p1', 'Game 1', '/v/1.mp4', '1.mp4', 't0', 'p1-edited', 'w1'),
        ('p2', 'Game 2', '/v/2.mp4', '2.mp4', 't0', 'p2-edited', 'w1'),
        ('p3', 'Game 3', '/v/3.mp4', '3.mp4', 't0', 'p3-edited', 'w2');
      INSERT INTO dashboard_sections (id, template_id, name, x, y, width, height, color, created_at, updated_at) VALUES
        ('old-s', 'w1', 'Old', 0, 0, 10, 10, '#000', 't0', 't0'),
        ('w2-s', 'w2', 'Other', 0, 0, 10, 10, '#000', 't0', 't0');
      INSERT INTO dashboard_buttons (id, template_id, name, type, x, y, width, height, color, shape, font_size,
                                     font_weight, hotkey, created_at, updated_at) VALUES
        ('old-1', 'w1', 'Old', 'category', 0, 0, 1, 1, '#000', 'square', 12, '400', 'K', 't0', 't0'),
        ('old-2', 'w1', 'Old', 'descriptor', 0, 0, 1, 1, '#000', 'square', 12, '400', NULL, 't0', 't0'),
        ('w2-1', 'w2', 'Other', 'category', 0, 0, 1, 1, '#000', 'square', 12, '400', 'K', 't0', 't0');
    )sql");
  }

  // Every row of the four tables, to tell "exactly as it was".
  std::string snapshot() {
    TestDatabase database(file);
    std::string out;
    for (const char* table :
         {"dashboard_templates", "projects", "dashboard_sections", "dashboard_buttons"}) {
      for (const auto& row : database.rows(std::string("SELECT * FROM ") + table + " ORDER BY id"))
        out += row + "\n";
    }
    return out;
  }

  korvi::testing::TempFolder base;
  korvi::testing::ScopedEnvironment data_home{"XDG_DATA_HOME", base.path().string()};
  framework::AppPaths paths{"com.quenlow.korvi"};
  std::filesystem::path file = base.path() / "com.quenlow.korvi" / "korvi.db";
};

}  // namespace

TEST_F(DashboardTransactions, SaveReplacesTheTemplatesElements) {
  korvi::testing::TestAppHandle app;
  const Value payload = Value::object(
      {{"templateId", "w1"},
       {"buttons",
        Value::array({button_object("b1", "Shot", "K"), button_object("b2", "Three", "", "b1"),
                      button_object("b3", "Two", "", "b1"), button_object("b4", "Miss")})},
       {"sections", Value::array({section_object("s1")})},
       {"updatedAt", "t1"}});
  auto outcome =
      korvi::testing::call_command(app, "replace_dashboard_buttons_transaction", payload);
  ASSERT_TRUE(outcome);
  ASSERT_TRUE(outcome->ok) << json::write(outcome->value);
  EXPECT_TRUE(outcome->value.is_null());

  TestDatabase database(file);
  EXPECT_EQ(
      database.rows("SELECT id FROM dashboard_buttons WHERE template_id = 'w1' ORDER BY rowid"),
      (std::vector<std::string>{"b1", "b2", "b3", "b4"}));
  EXPECT_EQ(database.value("SELECT * FROM dashboard_buttons WHERE id = 'b2'"),
            "b2|w1|b1|Three|category|10|20|120|48|2|#ff0000|rounded|14|600||3.0|4.5|0|0|0|"
            "2026-01-01T00:00:00.000Z|t1|s1|n|0.75|10|center|1|0|default|NULL|NULL|NULL|always|"
            "NULL|NULL|NULL|1|1|"
            "normal|#ffffff|system-ui|NULL|0");
  EXPECT_EQ(database.value("SELECT typeof(x), typeof(opacity), typeof(pre_roll), "
                           "typeof(show_hotkey), typeof(image_path) "
                           "FROM dashboard_buttons WHERE id = 'b1'"),
            "integer|real|real|integer|null");
  EXPECT_EQ(database.value("SELECT * FROM dashboard_sections WHERE template_id = 'w1'"),
            "s1|w1|Offense|0|0|400|300|1|#eeeeee|1|2026-01-01T00:00:00.000Z|t1||1.0|12|0|0");
  EXPECT_EQ(database.value("SELECT updated_at FROM dashboard_templates WHERE id = 'w1'"), "t0");
  EXPECT_EQ(database.rows("SELECT id FROM dashboard_buttons WHERE template_id = 'w2'"),
            std::vector<std::string>{"w2-1"});

  // The same lists again keep ids and created_at; only updated_at moves.
  ASSERT_EQ(
      outcome_text(dash::replace_dashboard_buttons_transaction(
          paths, "w1", buttons_of({button_object("b1", "Shot", "K")}), sections_of({"s1"}), "t2")),
      "ok");
  EXPECT_EQ(
      database.value(
          "SELECT id, created_at, updated_at FROM dashboard_buttons WHERE template_id = 'w1'"),
      "b1|2026-01-01T00:00:00.000Z|t2");

  ASSERT_EQ(outcome_text(dash::replace_dashboard_buttons_transaction(paths, "w1", {}, {}, "t3")),
            "ok");
  EXPECT_EQ(database.value("SELECT count(*) FROM dashboard_buttons WHERE template_id = 'w1'"), "0");
  EXPECT_EQ(database.value("SELECT count(*) FROM dashboard_sections WHERE template_id = 'w1'"),
            "0");
  EXPECT_EQ(database.value("SELECT count(*) FROM dashboard_templates"), "2");
}

TEST_F(DashboardTransactions, FailedSaveLeavesTheTemplateAsItWas) {
  struct Case {
    const char* name;
    const char* template_id;
    std::vector<dash::DashboardButtonPayload> buttons;
    const char* error;
  };
  const Case cases[] = {
      {"repeated hotkey", "w1",
       buttons_of({button_object("b1", "A", "Q"), button_object("b2", "B", "Q"),
                   button_object("b3", "C")}),
       "UNIQUE constraint failed: dashboard_buttons.template_id, dashboard_buttons.hotkey"},
      {"child before its parent", "w1",
       buttons_of({button_object("b2", "B", nullptr, "b1"), button_object("b1")}),
       "FOREIGN KEY constraint failed"},
      {"unknown template", "nowhere", buttons_of({button_object("b1")}),
       "FOREIGN KEY constraint failed"},
      {"unknown kind", "w1", buttons_of({with(button_object("b1"), "buttonType", "banner")}),
       "CHECK constraint failed: type IN ('category', 'descriptor')"},
  };
  const std::string before = snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dash::replace_dashboard_buttons_transaction(paths, c.template_id, c.buttons,
                                                          sections_of({"s1"}), "t1")
                  .error(),
              std::string("Could not save workflow buttons transaction: ") + c.error);
    EXPECT_EQ(snapshot(), before);
  }
  // Hotkeys that are empty or none may repeat; a parent listed first is found.
  EXPECT_EQ(outcome_text(dash::replace_dashboard_buttons_transaction(
                paths, "w1",
                buttons_of({button_object("b1", "A", ""), button_object("b2", "B", ""),
                            button_object("b3", "C"), button_object("b4", "D", nullptr, "b1"),
                            button_object("b5", "E", "k"), button_object("b6", "F", "K")}),
                {}, "t1")),
            "ok");
}

TEST_F(DashboardTransactions, DeleteDetachesProjectsAndRemovesEveryRow) {
  korvi::testing::TestAppHandle app;
  auto outcome = korvi::testing::call_command(app, "delete_dashboard_template_transaction",
                                              Value::object({{"templateId", "w1"}}));
  ASSERT_TRUE(outcome);
  ASSERT_TRUE(outcome->ok) << json::write(outcome->value);
  TestDatabase database(file);
  EXPECT_EQ(
      database.rows("SELECT id, dashboard_template_id, updated_at FROM projects ORDER BY id"),
      (std::vector<std::string>{"p1|NULL|p1-edited", "p2|NULL|p2-edited", "p3|w2|p3-edited"}));
  EXPECT_EQ(database.value("SELECT group_concat(id) FROM dashboard_templates"), "w2");
  EXPECT_EQ(database.value("SELECT group_concat(id) FROM dashboard_sections"), "w2-s");
  EXPECT_EQ(database.value("SELECT group_concat(id) FROM dashboard_buttons"), "w2-1");

  const std::string before = snapshot();
  EXPECT_EQ(outcome_text(dash::delete_dashboard_template_transaction(paths, "nothing")), "ok");
  EXPECT_EQ(snapshot(), before);
}

TEST_F(DashboardTransactions, LockHeldPastTheTimeoutChangesNothing) {
  const std::string before = snapshot();
  TestDatabase holder(file);
  holder.exec("BEGIN IMMEDIATE");
  framework::Result<void> saved, deleted;
  std::thread save([&] {
    saved = dash::replace_dashboard_buttons_transaction(
        paths, "w1", buttons_of({button_object("b1")}), {}, "t1");
  });
  std::thread remove([&] { deleted = dash::delete_dashboard_template_transaction(paths, "w1"); });
  save.join();
  remove.join();
  holder.exec("ROLLBACK");
  EXPECT_EQ(outcome_text(saved), "Could not save workflow buttons transaction: database is locked");
  EXPECT_EQ(outcome_text(deleted), "Could not delete workflow transaction: database is locked");
  EXPECT_EQ(snapshot(), before);
}

TEST_F(DashboardTransactions, MissingFileIsNotCreated) {
  std::filesystem::remove(file);
  EXPECT_EQ(dash::delete_dashboard_template_transaction(paths, "w1").error(),
            "Could not open workflow database connection: unable to open database file");
  EXPECT_FALSE(std::filesystem::exists(file));
}

// A save killed half-way must leave the old dashboard or the new one, never a mixture.
TEST_F(DashboardTransactions, SaveKilledMidwayLeavesOneWholeDashboard) {
  constexpr int kButtons = 3000;
  const auto dashboard = [](char set) {
    std::vector<dash::DashboardButtonPayload> buttons;
    const auto base = *dash::read_dashboard_button_payload(button_object("x"));
    for (int i = 0; i < kButtons; ++i) {
      buttons.push_back(base);
      buttons.back().id = std::string(1, set) + "-" + std::to_string(i);
      buttons.back().hotkey = std::string(1, set) + std::to_string(i);
    }
    return buttons;
  };
  const auto first = dashboard('a');
  const auto second = dashboard('b');
  const auto sections = sections_of({"s1", "s2"});

  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(
      outcome_text(dash::replace_dashboard_buttons_transaction(paths, "w1", first, sections, "a")),
      "ok");
  const auto one_save = std::chrono::steady_clock::now() - started;

  int interrupted = 0;
  for (int round = 1; round <= 8; ++round) {
    const pid_t child = fork();
    if (child == 0) {
      for (int i = 0;; ++i) {
        (void)dash::replace_dashboard_buttons_transaction(paths, "w1", i % 2 ? first : second,
                                                          sections, i % 2 ? "a" : "b");
      }
    }
    std::this_thread::sleep_for(one_save * round / 3);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // A journal left behind shows the kill fell inside a transaction.
    if (std::filesystem::exists(file.string() + "-journal")) ++interrupted;

    TestDatabase database(file);
    EXPECT_EQ(database.value("PRAGMA integrity_check"), "ok");
    const std::string stored = database.value(
        "SELECT count(*), count(DISTINCT substr(id, 1, 1)), min(substr(id, 1, 1)), "
        "min(updated_at), max(updated_at) "
        "FROM dashboard_buttons WHERE template_id = 'w1'");
    EXPECT_TRUE(stored == "3000|1|a|a|a" || stored == "3000|1|b|b|b")
        << "round " << round << ": " << stored;
    EXPECT_EQ(database.value("SELECT count(*) FROM dashboard_sections WHERE template_id = 'w1'"),
              "2");
  }
  EXPECT_GT(interrupted, 0);
}
