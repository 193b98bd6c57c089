#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "src/commands/record_reader.h"

namespace korvi::dashboard {

// One dashboard button as pages send it to the replace-all save.
struct DashboardButtonPayload {
  std::string id;
  std::optional<std::string> section_id;
  std::optional<std::string> parent_button_id;
  std::string name;
  std::string button_type;
  std::string notes;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t z_index = 0;
  std::string color;
  std::optional<std::string> image_path;
  std::string shape;
  std::string font_family;
  std::int64_t font_size = 0;
  std::string font_weight;
  std::string font_style;
  std::string text_color;
  double opacity = 0;
  std::int64_t border_radius = 0;
  std::string text_align;
  std::optional<std::string> hotkey;
  bool show_hotkey = false;
  double pre_roll = 0;
  double post_roll = 0;
  bool manual_mode = false;
  std::string runtime_action;
  std::optional<std::string> action_target_id;
  std::optional<std::string> action_state_key;
  std::optional<std::string> action_state_value;
  std::string visibility_condition;
  std::optional<std::string> visibility_source_id;
  std::optional<std::string> visibility_state_key;
  std::optional<std::string> visibility_state_value;
  bool is_hidden = false;
  bool is_inactive = false;
  bool hide_descriptor_icon = false;
  bool is_locked = false;
  bool lock_position = false;
  bool lock_resize = false;
  std::string created_at;
};

// One dashboard section as pages send it to the same command.
struct DashboardSectionPayload {
  std::string id;
  std::string name;
  std::string notes;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t z_index = 0;
  std::string color;
  double opacity = 0;
  std::int64_t border_radius = 0;
  bool lock_position = false;
  bool lock_resize = false;
  bool is_collapsed = false;
  std::string created_at;
};

// Where a field of a payload lives; its alternative is also the field's JSON type.
template <class Record>
using PayloadMember = std::variant<std::string Record::*, std::optional<std::string> Record::*,
                                   std::int64_t Record::*, double Record::*, bool Record::*>;

// One field: its JSON key, the column it fills, where it is kept. The position in the table is
// the position in the array form and the order of binding.
template <class Record>
struct PayloadField {
  std::string_view key;
  std::string_view column;
  PayloadMember<Record> member;
};

const std::array<PayloadField<DashboardButtonPayload>, 42>& button_payload_fields();
const std::array<PayloadField<DashboardSectionPayload>, 15>& section_payload_fields();

Result<DashboardButtonPayload> read_dashboard_button_payload(const Value& value);
Result<DashboardSectionPayload> read_dashboard_section_payload(const Value& value);
Result<std::vector<DashboardButtonPayload>> read_dashboard_buttons(const Value& value);
Result<std::vector<DashboardSectionPayload>> read_dashboard_sections(const Value& value);

}  // namespace korvi::dashboard
