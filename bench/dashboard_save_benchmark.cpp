// Saving a 500-button, 40-section dashboard through the command (dispatcher, argument reading,
// its own connection, one transaction) against the same statements run directly in one transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/support/ratio_reporter.h"
#include "src/commands/database/database_schema_migrations.h"
#include "tests/native/dashboard/dashboard_fixture.h"
#include "tests/native/support/test_app_handle.h"

namespace {

namespace json = framework::json;
using json::Value;

constexpr int kButtons = 500;
constexpr int kSections = 40;

struct Fixture {
  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvi-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::exit(1);
    base = pattern;
    ::setenv("XDG_DATA_HOME", base.c_str(), 1);
    file = base / "com.quenlow.korvi" / "korvi.db";
    std::filesystem::create_directories(file.parent_path());
    {
      std::FILE* empty = std::fopen(file.c_str(), "w");
      std::fclose(empty);
    }
    if (!korvi::database::migrate_database(file)) std::exit(1);
    sqlite3* database = nullptr;
    sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(
        database,
        "INSERT INTO dashboard_templates (id, name, sport, width, height, created_at, updated_at) "
        "VALUES ('w1', 'Offense', 'Basketball', 1280, 720, 't0', 't0')",
        nullptr, nullptr, nullptr);
    sqlite3_close_v2(database);

    json::Array buttons;
    for (int i = 0; i < kButtons; ++i) {
      const std::string id = "button-" + std::to_string(i);
      buttons.push_back(korvi::testing::button_object(
          id, "Button " + std::to_string(i), i % 5 == 0 ? Value("k" + std::to_string(i)) : Value(),
          i % 10 == 0 ? Value() : Value("button-" + std::to_string(i - i % 10))));
    }
    json::Array sections;
    for (int i = 0; i < kSections; ++i)
      sections.push_back(korvi::testing::section_object("section-" + std::to_string(i)));
    payload = Value::object({{"templateId", "w1"},
                             {"buttons", Value(std::move(buttons))},
                             {"sections", Value(std::move(sections))},
                             {"updatedAt", "2026-01-02T00:00:00.000Z"}});
  }
  ~Fixture() { std::filesystem::remove_all(base); }

  std::filesystem::path base;
  std::filesystem::path file;
  Value payload;
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

void BM_SaveThroughCommand(benchmark::State& state) {
  Fixture& f = fixture();
  korvi::testing::TestAppHandle app;
  for (auto _ : state) {
    auto outcome =
        korvi::testing::call_command(app, "replace_dashboard_buttons_transaction", f.payload);
    if (!outcome || !outcome->ok)
      state.SkipWithError(outcome ? json::write(outcome->value).c_str() : "unknown");
  }
}

void bind_json(sqlite3_stmt* statement, int index, const Value& value) {
  switch (value.kind()) {
    case Value::Kind::null:
      sqlite3_bind_null(statement, index);
      break;
    case Value::Kind::boolean:
      sqlite3_bind_int64(statement, index, value.as_bool() ? 1 : 0);
      break;
    case Value::Kind::integer:
      sqlite3_bind_int64(statement, index, value.as_int());
      break;
    case Value::Kind::floating:
      sqlite3_bind_double(statement, index, value.as_double());
      break;
    case Value::Kind::string:
      sqlite3_bind_text(statement, index, value.as_string().c_str(), -1, SQLITE_TRANSIENT);
      break;
    default:
      break;
  }
}

const char* kInsertSection =
    "INSERT INTO dashboard_sections (id, template_id, name, notes, x, y, width, height, z_index, "
    "color, opacity, "
    "border_radius, lock_position, lock_resize, is_collapsed, created_at, updated_at) VALUES "
    "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char* kInsertButton =
    "INSERT INTO dashboard_buttons (id, template_id, section_id, parent_button_id, name, type, "
    "notes, x, y, width, "
    "height, z_index, color, image_path, shape, font_family, font_size, font_weight, font_style, "
    "text_color, opacity, "
    "border_radius, text_align, hotkey, show_hotkey, pre_roll, post_roll, manual_mode, "
    "runtime_action, "
    "action_target_id, action_state_key, action_state_value, visibility_condition, "
    "visibility_source_id, "
    "visibility_state_key, visibility_state_value, is_hidden, is_inactive, hide_descriptor_icon, "
    "is_locked, "
    "lock_position, lock_resize, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The fixture's records are written in column order, so each member binds to the next parameter.
void insert_records(sqlite3* database, const char* sql, const json::Array& records) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
  for (const Value& record : records) {
    const auto& members = record.as_object();
    bind_json(statement, 1, members[0].value);
    sqlite3_bind_text(statement, 2, "w1", -1, SQLITE_STATIC);
    for (std::size_t i = 1; i < members.size(); ++i)
      bind_json(statement, static_cast<int>(i) + 2, members[i].value);
    sqlite3_bind_text(statement, static_cast<int>(members.size()) + 2, "2026-01-02T00:00:00.000Z",
                      -1, SQLITE_STATIC);
    if (sqlite3_step(statement) != SQLITE_DONE)
      std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(database));
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
}

void BM_DirectInserts(benchmark::State& state) {
  Fixture& f = fixture();
  const auto& buttons = f.payload.find("buttons")->as_array();
  const auto& sections = f.payload.find("sections")->as_array();
  for (auto _ : state) {
    sqlite3* database = nullptr;
    sqlite3_open_v2(f.file.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(database,
                 "PRAGMA busy_timeout = 5000; PRAGMA foreign_keys = ON; BEGIN;"
                 "DELETE FROM dashboard_buttons WHERE template_id = 'w1';"
                 "DELETE FROM dashboard_sections WHERE template_id = 'w1';",
                 nullptr, nullptr, nullptr);
    insert_records(database, kInsertSection, sections);
    insert_records(database, kInsertButton, buttons);
    sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(database);
  }
}

BENCHMARK(BM_SaveThroughCommand)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_DirectInserts)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  fixture();
  korvi::bench::RatioReporter reporter("BM_SaveThroughCommand", "BM_DirectInserts");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
