#pragma once

#include "config/product_identity.h"
#include "framework/json/json_value.h"

namespace korvi {

using config::kProductName;
using config::kVersion;

// {"name":"Korvi","version":"0.4.2"}, keys in that order.
framework::json::Value serialize_app_info();

}  // namespace korvi
