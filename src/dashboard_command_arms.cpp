#include "src/command_table.h"
#include "src/commands/dashboard/dashboard_transactions.h"

namespace korvi {

std::vector<CommandEntry> dashboard_command_arms() {
  return {
      {"delete_dashboard_template_transaction", CommandMode::async,
       [](const ArgumentReader& args, framework::AppHandle& app) -> Result<Value> {
         auto template_id = args.text("templateId");
         if (!template_id) return std::unexpected(std::move(template_id.error()));
         auto deleted = dashboard::delete_dashboard_template_transaction(app.paths(), *template_id);
         if (!deleted) return std::unexpected(std::move(deleted.error()));
         return Value();
       }},
      {"replace_dashboard_buttons_transaction", CommandMode::async,
       [](const ArgumentReader& args, framework::AppHandle& app) -> Result<Value> {
         auto template_id = args.text("templateId");
         if (!template_id) return std::unexpected(std::move(template_id.error()));
         auto buttons = args.required("buttons", dashboard::read_dashboard_buttons);
         if (!buttons) return std::unexpected(std::move(buttons.error()));
         auto sections = args.required("sections", dashboard::read_dashboard_sections);
         if (!sections) return std::unexpected(std::move(sections.error()));
         auto updated_at = args.text("updatedAt");
         if (!updated_at) return std::unexpected(std::move(updated_at.error()));
         auto saved = dashboard::replace_dashboard_buttons_transaction(
             app.paths(), *template_id, *buttons, *sections, *updated_at);
         if (!saved) return std::unexpected(std::move(saved.error()));
         return Value();
       }},
  };
}

}  // namespace korvi
