#include "src/commands/dashboard/dashboard_payloads.h"

namespace korvi::dashboard {
namespace {

using Button = DashboardButtonPayload;
using Section = DashboardSectionPayload;

Result<void> read_into(std::string& target, const Value& value) {
  return assign(target, read_text(value));
}
Result<void> read_into(std::optional<std::string>& target, const Value& value) {
  return assign(target, read_optional_text(value));
}
Result<void> read_into(std::int64_t& target, const Value& value) {
  return assign(target, read_integer(value));
}
Result<void> read_into(double& target, const Value& value) {
  return assign(target, read_real(value));
}
Result<void> read_into(bool& target, const Value& value) {
  return assign(target, read_boolean(value));
}

// The reader's view of a field table: optional texts may be left out, every other field is
// required.
template <class Record, std::size_t N>
std::array<RecordField, N> record_fields(const std::array<PayloadField<Record>, N>& fields) {
  std::array<RecordField, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    out[i] = RecordField{
        fields[i].key,
        !std::holds_alternative<std::optional<std::string> Record::*>(fields[i].member)};
  }
  return out;
}

template <class Record, std::size_t N>
Result<Record> read_payload(const Value& value, std::string_view name,
                            const std::array<PayloadField<Record>, N>& fields) {
  static const std::array<RecordField, N> shape_fields = record_fields(fields);
  Record record;
  auto read = read_record(
      value, RecordShape{name, shape_fields}, [&](std::size_t index, const Value& field) {
        return std::visit([&](auto member) { return read_into(record.*member, field); },
                          fields[index].member);
      });
  if (!read) return std::unexpected(std::move(read.error()));
  return record;
}

}  // namespace

const std::array<PayloadField<Button>, 42>& button_payload_fields() {
  static const std::array<PayloadField<Button>, 42> fields = {{
      {"id", "id", &Button::id},
      {"sectionId", "section_id", &Button::section_id},
      {"parentButtonId", "parent_button_id", &Button::parent_button_id},
      {"name", "name", &Button::name},
      {"buttonType", "type", &Button::button_type},
      {"notes", "notes", &Button::notes},
      {"x", "x", &Button::x},
      {"y", "y", &Button::y},
      {"width", "width", &Button::width},
      {"height", "height", &Button::height},
      {"zIndex", "z_index", &Button::z_index},
      {"color", "color", &Button::color},
      {"imagePath", "image_path", &Button::image_path},
      {"shape", "shape", &Button::shape},
      {"fontFamily", "font_family", &Button::font_family},
      {"fontSize", "font_size", &Button::font_size},
      {"fontWeight", "font_weight", &Button::font_weight},
      {"fontStyle", "font_style", &Button::font_style},
      {"textColor", "text_color", &Button::text_color},
      {"opacity", "opacity", &Button::opacity},
      {"borderRadius", "border_radius", &Button::border_radius},
      {"textAlign", "text_align", &Button::text_align},
      {"hotkey", "hotkey", &Button::hotkey},
      {"showHotkey", "show_hotkey", &Button::show_hotkey},
      {"preRoll", "pre_roll", &Button::pre_roll},
      {"postRoll", "post_roll", &Button::post_roll},
      {"manualMode", "manual_mode", &Button::manual_mode},
      {"runtimeAction", "runtime_action", &Button::runtime_action},
      {"actionTargetId", "action_target_id", &Button::action_target_id},
      {"actionStateKey", "action_state_key", &Button::action_state_key},
      {"actionStateValue", "action_state_value", &Button::action_state_value},
      {"visibilityCondition", "visibility_condition", &Button::visibility_condition},
      {"visibilitySourceId", "visibility_source_id", &Button::visibility_source_id},
      {"visibilityStateKey", "visibility_state_key", &Button::visibility_state_key},
      {"visibilityStateValue", "visibility_state_value", &Button::visibility_state_value},
      {"isHidden", "is_hidden", &Button::is_hidden},
      {"isInactive", "is_inactive", &Button::is_inactive},
      {"hideDescriptorIcon", "hide_descriptor_icon", &Button::hide_descriptor_icon},
      {"isLocked", "is_locked", &Button::is_locked},
      {"lockPosition", "lock_position", &Button::lock_position},
      {"lockResize", "lock_resize", &Button::lock_resize},
      {"createdAt", "created_at", &Button::created_at},
  }};
  return fields;
}

const std::array<PayloadField<Section>, 15>& section_payload_fields() {
  static const std::array<PayloadField<Section>, 15> fields = {{
      {"id", "id", &Section::id},
      {"name", "name", &Section::name},
      {"notes", "notes", &Section::notes},
      {"x", "x", &Section::x},
      {"y", "y", &Section::y},
      {"width", "width", &Section::width},
      {"height", "height", &Section::height},
      {"zIndex", "z_index", &Section::z_index},
      {"color", "color", &Section::color},
      {"opacity", "opacity", &Section::opacity},
      {"borderRadius", "border_radius", &Section::border_radius},
      {"lockPosition", "lock_position", &Section::lock_position},
      {"lockResize", "lock_resize", &Section::lock_resize},
      {"isCollapsed", "is_collapsed", &Section::is_collapsed},
      {"createdAt", "created_at", &Section::created_at},
  }};
  return fields;
}

Result<DashboardButtonPayload> read_dashboard_button_payload(const Value& value) {
  return read_payload(value, "struct DashboardButtonPayload", button_payload_fields());
}

Result<DashboardSectionPayload> read_dashboard_section_payload(const Value& value) {
  return read_payload(value, "struct DashboardSectionPayload", section_payload_fields());
}

Result<std::vector<DashboardButtonPayload>> read_dashboard_buttons(const Value& value) {
  return read_list<DashboardButtonPayload>(value, read_dashboard_button_payload);
}

Result<std::vector<DashboardSectionPayload>> read_dashboard_sections(const Value& value) {
  return read_list<DashboardSectionPayload>(value, read_dashboard_section_payload);
}

}  // namespace korvi::dashboard
