#include "framework/host/command_arguments.h"

namespace framework {
namespace {

const char* kind_name(const json::Value& value) {
  switch (value.kind()) {
    case json::Value::Kind::null:
      return "null";
    case json::Value::Kind::boolean:
      return "a boolean";
    case json::Value::Kind::integer:
    case json::Value::Kind::unsigned_integer:
    case json::Value::Kind::floating:
      return "a number";
    case json::Value::Kind::string:
      return "a string";
    case json::Value::Kind::array:
      return "an array";
    case json::Value::Kind::object:
      return "an object";
  }
  return "a value";
}

}  // namespace

CommandArguments::CommandArguments(const CommandRequest& request) : command_(request.name) {
  if (const auto* value = std::get_if<json::Value>(&request.payload); value && value->is_object())
    args_ = value;
}

std::string CommandArguments::error(std::string_view key, std::string_view detail) const {
  return "invalid args `" + std::string(key) + "` for command `" + command_ +
         "`: " + std::string(detail);
}

const json::Value* CommandArguments::find(std::string_view key) const {
  return args_ ? args_->find(key) : nullptr;
}

json::Value CommandArguments::value(std::string_view key) const {
  const json::Value* found = find(key);
  return found ? *found : json::Value();
}

Result<std::string> CommandArguments::text(std::string_view key) const {
  const json::Value* found = find(key);
  if (!found) return std::unexpected(error(key, "missing required key " + std::string(key)));
  if (!found->is_string())
    return std::unexpected(
        error(key, std::string("expected a string, found ") + kind_name(*found)));
  return found->as_string();
}

Result<std::optional<std::string>> CommandArguments::optional_text(std::string_view key) const {
  const json::Value* found = find(key);
  if (!found || found->is_null()) return std::optional<std::string>();
  if (!found->is_string())
    return std::unexpected(
        error(key, std::string("expected a string, found ") + kind_name(*found)));
  return std::optional<std::string>(found->as_string());
}

Result<std::optional<std::string>> CommandArguments::optional_path(std::string_view key) const {
  auto text = optional_text(key);
  if (text && *text && (*text)->find('\0') != std::string::npos)
    return std::unexpected(error(key, "a path must not contain the character U+0000"));
  return text;
}

Result<double> CommandArguments::number(std::string_view key) const {
  const json::Value* found = find(key);
  if (!found) return std::unexpected(error(key, "missing required key " + std::string(key)));
  if (!found->is_number())
    return std::unexpected(
        error(key, std::string("expected a number, found ") + kind_name(*found)));
  return found->as_double();
}

Result<std::optional<double>> CommandArguments::optional_number(std::string_view key) const {
  const json::Value* found = find(key);
  if (!found || found->is_null()) return std::optional<double>();
  if (!found->is_number())
    return std::unexpected(
        error(key, std::string("expected a number, found ") + kind_name(*found)));
  return std::optional<double>(found->as_double());
}

Result<bool> CommandArguments::boolean(std::string_view key) const {
  const json::Value* found = find(key);
  if (!found) return std::unexpected(error(key, "missing required key " + std::string(key)));
  if (!found->is_bool())
    return std::unexpected(
        error(key, std::string("expected a boolean, found ") + kind_name(*found)));
  return found->as_bool();
}

Result<std::optional<bool>> CommandArguments::optional_boolean(std::string_view key) const {
  const json::Value* found = find(key);
  if (!found || found->is_null()) return std::optional<bool>();
  if (!found->is_bool())
    return std::unexpected(
        error(key, std::string("expected a boolean, found ") + kind_name(*found)));
  return std::optional<bool>(found->as_bool());
}

Result<WindowOptions> CommandArguments::window_options(std::string_view key) const {
  const json::Value* found = find(key);
  if (!found || !found->is_object())
    return std::unexpected(error(key, "expected an object of window options"));
  CommandRequest inner{command_, *found, "", Reply()};
  CommandArguments options(inner);
  WindowOptions window;
  auto label = options.text("label");
  if (!label) return std::unexpected(label.error());
  window.label = *label;
  auto url = options.optional_text("url");
  auto title = options.optional_text("title");
  if (!url || !title) return std::unexpected(!url ? url.error() : title.error());
  window.url = url->value_or("/");
  window.title = title->value_or("");
  struct NumberField {
    const char* key;
    std::optional<double>* target;
  };
  std::optional<double> width, height;
  for (NumberField field :
       {NumberField{"width", &width}, NumberField{"height", &height},
        NumberField{"minWidth", &window.min_width}, NumberField{"minHeight", &window.min_height},
        NumberField{"maxWidth", &window.max_width}, NumberField{"maxHeight", &window.max_height},
        NumberField{"x", &window.x}, NumberField{"y", &window.y}}) {
    auto read = options.optional_number(field.key);
    if (!read) return std::unexpected(read.error());
    *field.target = *read;
  }
  if (width) window.width = *width;
  if (height) window.height = *height;
  struct FlagField {
    const char* key;
    bool* target;
  };
  for (FlagField field :
       {FlagField{"center", &window.center}, FlagField{"resizable", &window.resizable},
        FlagField{"maximized", &window.maximized}, FlagField{"focus", &window.focus},
        FlagField{"visible", &window.visible}, FlagField{"decorations", &window.decorations}}) {
    auto read = options.optional_boolean(field.key);
    if (!read) return std::unexpected(read.error());
    if (*read) *field.target = **read;
  }
  return window;
}

}  // namespace framework
