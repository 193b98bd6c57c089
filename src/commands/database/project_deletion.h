#pragma once

#include <string_view>

#include "framework/core/app_paths.h"
#include "framework/result.h"

namespace korvi::database {

// Removes one project, its tags and its stored page records in one transaction; an unknown id changes nothing.
framework::Result<void> delete_project_transaction(const framework::AppPaths& paths,
                                                   std::string_view project_id);

}  // namespace korvi::database
