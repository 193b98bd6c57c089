#include "framework/core/access_policy.h"

#include <algorithm>

namespace framework {

CommandName classify_command(std::string_view identifier) {
  constexpr std::string_view prefix = "plugin:";
  if (!identifier.starts_with(prefix)) return {false, {}, std::string(identifier)};
  std::string_view rest = identifier.substr(prefix.size());
  std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos) return {true, std::string(rest), {}};
  return {true, std::string(rest.substr(0, bar)), std::string(rest.substr(bar + 1))};
}

std::vector<const PermissionEntry*> AccessPolicy::check_command_access(std::string_view identifier,
                                                                       std::string_view window_label,
                                                                       std::string_view webview_label,
                                                                       const CallerOrigin& origin) const {
  if (denied_.find(identifier) != denied_.end()) return {};
  auto found = allowed_.find(identifier);
  if (found == allowed_.end()) return {};
  std::vector<const PermissionEntry*> matching;
  for (const PermissionEntry& entry : found->second) {
    if (entry.context != origin.context) continue;
    if (entry.context == CallerOrigin::Context::remote && !(entry.remote_url && entry.remote_url->matches(origin.url))) {
      continue;
    }
    auto matches = [](const std::vector<GlobPattern>& patterns, std::string_view label) {
      return std::any_of(patterns.begin(), patterns.end(), [&](const GlobPattern& p) { return p.matches(label); });
    };
    if (matches(entry.webviews, webview_label) || matches(entry.windows, window_label)) matching.push_back(&entry);
  }
  return matching;
}

AccessPolicy::Decision AccessPolicy::decide(std::string_view identifier, std::string_view window_label,
                                            std::string_view webview_label, const CallerOrigin& origin) const {
  CommandName name = classify_command(identifier);
  if (!name.is_plugin && origin.context == CallerOrigin::Context::local && !own_commands_under_list_) {
    return {Verdict::own_command, std::move(name), {}};
  }
  auto entries = check_command_access(identifier, window_label, webview_label, origin);
  if (entries.empty()) return {Verdict::refused, std::move(name), {}};
  Verdict verdict = name.is_plugin ? Verdict::plugin_command : Verdict::own_command;
  return {verdict, std::move(name), std::move(entries)};
}

std::string refused_by_acl_message(std::string_view identifier) {
  return "Command " + std::string(identifier) + " not allowed by ACL";
}

std::string command_not_found_message(std::string_view name) { return "Command " + std::string(name) + " not found"; }

}  // namespace framework
