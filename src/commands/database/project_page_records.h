#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/core/app_paths.h"
#include "framework/json/json_value.h"
#include "framework/result.h"

namespace korvi::database {

// One local-storage record of a project that is not open, kept in korvi.db so that a season of
// games does not fill the pages' storage quota. The text is the record exactly as the page
// stored it; `stored_at` is the time the page gives for that copy.
struct PageRecord {
  std::string project_id;
  std::string key;
  std::string value;
  std::string stored_at;
};

// Reads `[{"key", "value", "storedAt"}, …]` (objects or arrays); keys must not repeat.
framework::Result<std::vector<PageRecord>> read_page_records(const framework::json::Value& value);

// Stores (or replaces) the records of one project in one transaction, then answers the rows of
// those keys as the file now holds them, read on the same connection after the commit, so the
// page compares what was really kept before it removes its own copies.
framework::Result<std::vector<PageRecord>> store_project_page_records(
    const framework::AppPaths& paths, std::string_view project_id,
    const std::vector<PageRecord>& records);

// The records of one project (every project when the id is empty) whose keys start with the
// prefix (every key when it is empty), by project and key.
framework::Result<std::vector<PageRecord>> read_project_page_records(
    const framework::AppPaths& paths, std::string_view project_id,
    std::string_view key_prefix = {});

// Project, key and time of every row, without the texts: what the start-up check needs.
framework::Result<std::vector<PageRecord>> list_project_page_records(
    const framework::AppPaths& paths);

// Removes the named records of one project in one transaction; unknown keys change nothing.
framework::Result<void> delete_project_page_records(const framework::AppPaths& paths,
                                                    std::string_view project_id,
                                                    const std::vector<std::string>& keys);

// `[{"projectId", "key", "value", "storedAt"}, …]`; the value is left out when `with_values` is
// false.
framework::json::Value serialize_page_records(const std::vector<PageRecord>& records,
                                              bool with_values = true);

}  // namespace korvi::database
