#pragma once

#include <span>
#include <string_view>

#include "framework/core/access_policy.h"
#include "framework/result.h"

namespace korvi::config {

// The labels of every window the program opens, in the order each entry holds them.
std::span<const std::string_view> window_label_patterns();

// One granted set or permission of the framework's catalogue and the commands it allows.
struct PermissionGrant {
  std::string_view module;
  std::string_view reference;  // "core:window:default"
  std::span<const std::string_view> commands;
};
std::span<const PermissionGrant> permission_grants();

// Every command the grants allow, one entry per granting permission, each entry `local` with the
// ten window patterns. Fails only if a pattern does not compile.
framework::Result<framework::PermissionList> build_permission_list();

}  // namespace korvi::config
