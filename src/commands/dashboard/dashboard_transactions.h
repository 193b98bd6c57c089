#pragma once

#include <string_view>
#include <vector>

#include "framework/core/app_paths.h"
#include "framework/result.h"
#include "src/commands/dashboard/dashboard_payloads.h"

namespace korvi::dashboard {

// Replaces every section and button of one template in one transaction; on any failure the
// template's elements stay exactly as they were.
framework::Result<void> replace_dashboard_buttons_transaction(
    const framework::AppPaths& paths, std::string_view template_id,
    const std::vector<DashboardButtonPayload>& buttons,
    const std::vector<DashboardSectionPayload>& sections, std::string_view updated_at);

// Deletes one template with its sections and buttons and detaches the projects that used it.
framework::Result<void> delete_dashboard_template_transaction(const framework::AppPaths& paths,
                                                              std::string_view template_id);

}  // namespace korvi::dashboard
