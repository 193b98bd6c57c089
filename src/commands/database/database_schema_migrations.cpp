#include "src/commands/database/database_schema_migrations.h"

#include <system_error>

#include "src/commands/database/database_integrity.h"
#include "src/commands/database/sqlite_connection.h"
#include "src/commands/database/storage_paths.h"

namespace korvi::database {
namespace {

constexpr std::string_view kCreateProjects = R"sql(
CREATE TABLE IF NOT EXISTS projects (
  id TEXT PRIMARY KEY NOT NULL,
  name TEXT NOT NULL,
  video_path TEXT NOT NULL,
  video_filename TEXT NOT NULL,
  video_duration_seconds INTEGER,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_projects_updated_at ON projects(updated_at);
)sql";

constexpr std::string_view kCreateTags = R"sql(
CREATE TABLE IF NOT EXISTS tags (
  id TEXT PRIMARY KEY NOT NULL,
  project_id TEXT NOT NULL,
  parent_id TEXT,
  name TEXT NOT NULL,
  color TEXT NOT NULL,
  icon TEXT NOT NULL,
  hotkey TEXT,
  pre_roll_seconds REAL NOT NULL DEFAULT 0,
  post_roll_seconds REAL NOT NULL DEFAULT 0,
  sort_order INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
  FOREIGN KEY (parent_id) REFERENCES tags(id) ON DELETE SET NULL
);
CREATE INDEX IF NOT EXISTS idx_tags_project_id ON tags(project_id);
CREATE INDEX IF NOT EXISTS idx_tags_parent_id ON tags(parent_id);
CREATE UNIQUE INDEX IF NOT EXISTS idx_tags_project_hotkey ON tags(project_id, hotkey)
  WHERE hotkey IS NOT NULL AND hotkey != '';
)sql";

constexpr std::string_view kCreateDashboardBuilder = R"sql(
CREATE TABLE IF NOT EXISTS dashboard_templates (
  id TEXT PRIMARY KEY NOT NULL,
  name TEXT NOT NULL,
  sport TEXT NOT NULL,
  width INTEGER NOT NULL,
  height INTEGER NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS dashboard_buttons (
  id TEXT PRIMARY KEY NOT NULL,
  template_id TEXT NOT NULL,
  parent_button_id TEXT,
  name TEXT NOT NULL,
  type TEXT NOT NULL CHECK(type IN ('category', 'descriptor')),
  x INTEGER NOT NULL,
  y INTEGER NOT NULL,
  width INTEGER NOT NULL,
  height INTEGER NOT NULL,
  z_index INTEGER NOT NULL DEFAULT 0,
  color TEXT NOT NULL,
  shape TEXT NOT NULL,
  font_size INTEGER NOT NULL,
  font_weight TEXT NOT NULL,
  hotkey TEXT,
  pre_roll REAL NOT NULL DEFAULT 0,
  post_roll REAL NOT NULL DEFAULT 0,
  manual_mode INTEGER NOT NULL DEFAULT 0,
  is_hidden INTEGER NOT NULL DEFAULT 0,
  is_locked INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (template_id) REFERENCES dashboard_templates(id) ON DELETE CASCADE,
  FOREIGN KEY (parent_button_id) REFERENCES dashboard_buttons(id) ON DELETE SET NULL
);
CREATE INDEX IF NOT EXISTS idx_dashboard_buttons_template_id ON dashboard_buttons(template_id);
CREATE INDEX IF NOT EXISTS idx_dashboard_buttons_parent_id ON dashboard_buttons(parent_button_id);
CREATE UNIQUE INDEX IF NOT EXISTS idx_dashboard_buttons_template_hotkey ON dashboard_buttons(template_id, hotkey)
  WHERE hotkey IS NOT NULL AND hotkey != '';
)sql";

constexpr std::string_view kAddProjectTemplate = R"sql(
ALTER TABLE projects ADD COLUMN dashboard_template_id TEXT;
CREATE INDEX IF NOT EXISTS idx_projects_dashboard_template_id ON projects(dashboard_template_id);
)sql";

constexpr std::string_view kAddSections = R"sql(
CREATE TABLE IF NOT EXISTS dashboard_sections (
  id TEXT PRIMARY KEY NOT NULL,
  template_id TEXT NOT NULL,
  name TEXT NOT NULL,
  x INTEGER NOT NULL,
  y INTEGER NOT NULL,
  width INTEGER NOT NULL,
  height INTEGER NOT NULL,
  z_index INTEGER NOT NULL DEFAULT 0,
  color TEXT NOT NULL,
  is_collapsed INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (template_id) REFERENCES dashboard_templates(id) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_dashboard_sections_template_id ON dashboard_sections(template_id);
ALTER TABLE dashboard_buttons ADD COLUMN section_id TEXT;
CREATE INDEX IF NOT EXISTS idx_dashboard_buttons_section_id ON dashboard_buttons(section_id);
)sql";

constexpr std::string_view kAddCanvasSettings = R"sql(
ALTER TABLE dashboard_templates ADD COLUMN grid_visible INTEGER NOT NULL DEFAULT 0;
ALTER TABLE dashboard_templates ADD COLUMN grid_size INTEGER NOT NULL DEFAULT 20;
ALTER TABLE dashboard_templates ADD COLUMN canvas_background_color TEXT NOT NULL DEFAULT '#f8fafc';
)sql";

constexpr std::string_view kAddInspectorProperties = R"sql(
ALTER TABLE dashboard_buttons ADD COLUMN notes TEXT NOT NULL DEFAULT '';
ALTER TABLE dashboard_buttons ADD COLUMN opacity REAL NOT NULL DEFAULT 1;
ALTER TABLE dashboard_buttons ADD COLUMN border_radius INTEGER NOT NULL DEFAULT 10;
ALTER TABLE dashboard_buttons ADD COLUMN text_align TEXT NOT NULL DEFAULT 'center';
ALTER TABLE dashboard_buttons ADD COLUMN lock_position INTEGER NOT NULL DEFAULT 0;
ALTER TABLE dashboard_buttons ADD COLUMN lock_resize INTEGER NOT NULL DEFAULT 0;
ALTER TABLE dashboard_sections ADD COLUMN notes TEXT NOT NULL DEFAULT '';
ALTER TABLE dashboard_sections ADD COLUMN opacity REAL NOT NULL DEFAULT 1;
ALTER TABLE dashboard_sections ADD COLUMN border_radius INTEGER NOT NULL DEFAULT 12;
ALTER TABLE dashboard_sections ADD COLUMN lock_position INTEGER NOT NULL DEFAULT 0;
ALTER TABLE dashboard_sections ADD COLUMN lock_resize INTEGER NOT NULL DEFAULT 0;
)sql";

constexpr std::string_view kAddRuntimeSimulation = R"sql(
ALTER TABLE dashboard_buttons ADD COLUMN runtime_action TEXT NOT NULL DEFAULT 'default';
ALTER TABLE dashboard_buttons ADD COLUMN action_target_id TEXT;
ALTER TABLE dashboard_buttons ADD COLUMN action_state_key TEXT;
ALTER TABLE dashboard_buttons ADD COLUMN action_state_value TEXT;
ALTER TABLE dashboard_buttons ADD COLUMN visibility_condition TEXT NOT NULL DEFAULT 'always';
ALTER TABLE dashboard_buttons ADD COLUMN visibility_source_id TEXT;
ALTER TABLE dashboard_buttons ADD COLUMN visibility_state_key TEXT;
ALTER TABLE dashboard_buttons ADD COLUMN visibility_state_value TEXT;
)sql";

constexpr std::string_view kAddInactiveState = R"sql(
ALTER TABLE dashboard_buttons ADD COLUMN is_inactive INTEGER NOT NULL DEFAULT 0;
)sql";

constexpr std::string_view kAddHotkeyVisibility = R"sql(
ALTER TABLE dashboard_buttons ADD COLUMN show_hotkey INTEGER NOT NULL DEFAULT 1;
)sql";

constexpr std::string_view kAddTextFormat = R"sql(
ALTER TABLE dashboard_buttons ADD COLUMN font_style TEXT NOT NULL DEFAULT 'normal';
ALTER TABLE dashboard_buttons ADD COLUMN text_color TEXT NOT NULL DEFAULT '#ffffff';
)sql";

constexpr std::string_view kAddFontFamily = R"sql(
ALTER TABLE dashboard_buttons ADD COLUMN font_family TEXT NOT NULL DEFAULT 'system-ui';
)sql";

constexpr std::string_view kAddImagePath = R"sql(
ALTER TABLE dashboard_buttons ADD COLUMN image_path TEXT;
)sql";

constexpr std::string_view kAddDescriptorIconVisibility = R"sql(
ALTER TABLE dashboard_buttons ADD COLUMN hide_descriptor_icon INTEGER NOT NULL DEFAULT 0;
)sql";

// The records of the projects that are not open, moved out of the pages' local storage; kept
// here so the integrity check, the backups and the restore cover them with everything else.
constexpr std::string_view kCreateProjectPageRecords = R"sql(
CREATE TABLE IF NOT EXISTS project_page_records (
  project_id TEXT NOT NULL,
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  stored_at TEXT NOT NULL,
  PRIMARY KEY (project_id, key)
);
)sql";

// Layout shared with files written by earlier tools; only version and success are ever read.
constexpr const char* kCreateBookkeeping = R"sql(
CREATE TABLE IF NOT EXISTS _sqlx_migrations (
  version BIGINT PRIMARY KEY,
  description TEXT NOT NULL,
  installed_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
  success BOOLEAN NOT NULL,
  checksum BLOB NOT NULL,
  execution_time BIGINT NOT NULL
);
)sql";

Result<void> fail(std::string_view prefix, const SqliteFailure& failure) {
  return std::unexpected(std::string(prefix) + failure.text);
}

Result<bool> is_applied(Connection& connection, std::int64_t version) {
  auto applied = Statement::prepare(
      connection, "SELECT version FROM _sqlx_migrations WHERE version = ? AND success = 1");
  if (!applied)
    return std::unexpected("Could not inspect local data migrations: " + applied.error().text);
  if (auto bound = applied->bind_integer(1, version); !bound) {
    return std::unexpected("Could not inspect local data migrations: " + bound.error().text);
  }
  auto row = applied->step();
  if (!row) return std::unexpected("Could not inspect local data migrations: " + row.error().text);
  return *row;
}

// One version in one write transaction. The applied-check is repeated inside it, so of two
// connections racing for the same version the second waits for the first, sees its row and skips.
Result<void> apply_migration(Connection& connection, const DatabaseMigration& migration) {
  auto applied = is_applied(connection, migration.version);
  if (!applied) return std::unexpected(std::move(applied.error()));
  if (*applied) return {};

  auto transaction = Transaction::begin(connection, "BEGIN IMMEDIATE");
  if (!transaction) return fail("Could not begin local data migration: ", transaction.error());
  applied = is_applied(connection, migration.version);
  if (!applied) return std::unexpected(std::move(applied.error()));
  if (*applied) return {};

  if (auto changed = connection.execute(std::string(migration.sql)); !changed) {
    return std::unexpected("Could not update local data storage (" +
                           std::string(migration.description) + ") : " + changed.error().text);
  }

  auto record =
      Statement::prepare(connection,
                         "INSERT INTO _sqlx_migrations (version, description, success, checksum, "
                         "execution_time) VALUES (?, ?, 1, x'', 0)");
  if (!record) return fail("Could not record local data migration: ", record.error());
  auto recorded = record->bind_integer(1, migration.version);
  if (recorded) recorded = record->bind_text(2, migration.description);
  if (recorded) recorded = record->run();
  if (!recorded) return fail("Could not record local data migration: ", recorded.error());

  if (auto committed = transaction->commit(); !committed) {
    return fail("Could not finish local data migration: ", committed.error());
  }
  return {};
}

}  // namespace

const std::vector<DatabaseMigration>& database_migrations() {
  static const std::vector<DatabaseMigration> migrations = {
      {1, "create_projects_table", kCreateProjects},
      {2, "create_tags_table", kCreateTags},
      {3, "create_dashboard_builder_tables", kCreateDashboardBuilder},
      {4, "add_project_dashboard_template_reference", kAddProjectTemplate},
      {5, "add_dashboard_workflow_sections", kAddSections},
      {6, "add_dashboard_canvas_display_settings", kAddCanvasSettings},
      {7, "add_dashboard_inspector_properties", kAddInspectorProperties},
      {8, "add_dashboard_runtime_simulation_properties", kAddRuntimeSimulation},
      {9, "add_dashboard_button_inactive_state", kAddInactiveState},
      {10, "add_dashboard_button_hotkey_visibility", kAddHotkeyVisibility},
      {11, "add_dashboard_button_text_format", kAddTextFormat},
      {12, "add_dashboard_button_font_family", kAddFontFamily},
      {13, "add_dashboard_button_image_path", kAddImagePath},
      {14, "add_dashboard_button_descriptor_icon_visibility", kAddDescriptorIconVisibility},
      {15, "create_project_page_records_table", kCreateProjectPageRecords},
  };
  return migrations;
}

Result<void> migrate_database(const std::filesystem::path& file) {
  std::error_code missing;
  if (std::filesystem::exists(file, missing)) {
    if (auto checked = check_database_integrity(file); !checked) return checked;
  }
  auto path = checked_database_path(file);
  if (!path) return std::unexpected(std::move(path.error()));
  auto connection = open_configured_connection(
      *path, {"Could not open local data storage: ", "Could not configure local data storage: ",
              "Could not configure local data storage: "});
  if (!connection) return std::unexpected(std::move(connection.error()));
  if (auto created = connection->execute(kCreateBookkeeping); !created) {
    return fail("Could not prepare local data migrations: ", created.error());
  }
  for (const DatabaseMigration& migration : database_migrations()) {
    if (auto applied = apply_migration(*connection, migration); !applied) return applied;
  }
  return {};
}

Result<void> run_korvi_database_migrations(const framework::AppPaths& paths) {
  auto storage = storage_paths(paths);
  if (!storage) return std::unexpected(std::move(storage.error()));
  if (auto created = create_folder(storage->data_dir, "Could not prepare app data folder: ");
      !created) {
    return created;
  }
  return migrate_database(storage->database_file);
}

}  // namespace korvi::database
