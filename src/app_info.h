#pragma once

#include "framework/json/json_value.h"

namespace korvi {

inline constexpr const char* kProductName = "Korvi";
inline constexpr const char* kVersion = "0.4.2";

// {"name":"Korvi","version":"0.4.2"}, keys in that order.
framework::json::Value serialize_app_info();

}  // namespace korvi
