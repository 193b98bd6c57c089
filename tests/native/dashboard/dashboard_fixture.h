#pragma once

#include <string>

#include "framework/json/json_value.h"

namespace korvi::testing {

// A button as the pages send it: the object form with every key.
inline framework::json::Value button_object(const std::string& id, const std::string& name = "Shot",
                                            framework::json::Value hotkey = nullptr,
                                            framework::json::Value parent = nullptr) {
  using framework::json::Value;
  return Value::object({{"id", id},
                        {"sectionId", "s1"},
                        {"parentButtonId", parent},
                        {"name", name},
                        {"buttonType", "category"},
                        {"notes", "n"},
                        {"x", 10},
                        {"y", 20},
                        {"width", 120},
                        {"height", 48},
                        {"zIndex", 2},
                        {"color", "#ff0000"},
                        {"imagePath", nullptr},
                        {"shape", "rounded"},
                        {"fontFamily", "system-ui"},
                        {"fontSize", 14},
                        {"fontWeight", "600"},
                        {"fontStyle", "normal"},
                        {"textColor", "#ffffff"},
                        {"opacity", 0.75},
                        {"borderRadius", 10},
                        {"textAlign", "center"},
                        {"hotkey", hotkey},
                        {"showHotkey", true},
                        {"preRoll", 3},
                        {"postRoll", 4.5},
                        {"manualMode", false},
                        {"runtimeAction", "default"},
                        {"actionTargetId", nullptr},
                        {"actionStateKey", nullptr},
                        {"actionStateValue", nullptr},
                        {"visibilityCondition", "always"},
                        {"visibilitySourceId", nullptr},
                        {"visibilityStateKey", nullptr},
                        {"visibilityStateValue", nullptr},
                        {"isHidden", false},
                        {"isInactive", true},
                        {"hideDescriptorIcon", false},
                        {"isLocked", false},
                        {"lockPosition", true},
                        {"lockResize", false},
                        {"createdAt", "2026-01-01T00:00:00.000Z"}});
}

inline framework::json::Value section_object(const std::string& id) {
  using framework::json::Value;
  return Value::object({{"id", id},
                        {"name", "Offense"},
                        {"notes", ""},
                        {"x", 0},
                        {"y", 0},
                        {"width", 400},
                        {"height", 300},
                        {"zIndex", 1},
                        {"color", "#eeeeee"},
                        {"opacity", 1},
                        {"borderRadius", 12},
                        {"lockPosition", false},
                        {"lockResize", false},
                        {"isCollapsed", true},
                        {"createdAt", "2026-01-01T00:00:00.000Z"}});
}

// The same record with one member replaced, added or (with `remove`) taken out.
inline framework::json::Value with(framework::json::Value record, const std::string& key,
                                   framework::json::Value value, bool remove = false) {
  auto& members = record.as_object();
  std::erase_if(members, [&](const auto& member) { return member.key == key; });
  if (!remove) members.push_back({key, std::move(value)});
  return record;
}

inline framework::json::Value without(framework::json::Value record, const std::string& key) {
  return with(std::move(record), key, nullptr, true);
}

// The array form: the values in field order.
inline framework::json::Value as_array(const framework::json::Value& record) {
  framework::json::Array items;
  for (const auto& member : record.as_object()) items.push_back(member.value);
  return framework::json::Value(std::move(items));
}

}  // namespace korvi::testing
