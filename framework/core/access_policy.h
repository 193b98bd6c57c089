#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/glob_pattern.h"

namespace framework {

// Where a call comes from: `local` for the program's own pages, `remote` (with the page's URL)
// for any other page.
struct CallerOrigin {
  enum class Context { local, remote } context = Context::remote;
  std::string url;

  static CallerOrigin local() { return {Context::local, {}}; }
  static CallerOrigin remote(std::string page_url) { return {Context::remote, std::move(page_url)}; }
};

// One grant of one command.
struct PermissionEntry {
  CallerOrigin::Context context = CallerOrigin::Context::local;
  std::optional<GlobPattern> remote_url;  // for a remote entry: the page URLs it allows
  std::vector<GlobPattern> windows;
  std::vector<GlobPattern> webviews;
  std::optional<std::string> scope;
};

// Command identifier ("plugin:window|show") to its entries, in identifier order.
using PermissionList = std::map<std::string, std::vector<PermissionEntry>, std::less<>>;

// "plugin:<module>|<command>" names a framework or service command; anything else an own command.
struct CommandName {
  bool is_plugin = false;
  std::string module;
  std::string command;  // empty when the identifier has no "|"
};
CommandName classify_command(std::string_view identifier);

class AccessPolicy {
 public:
  AccessPolicy() = default;
  AccessPolicy(PermissionList allowed, PermissionList denied, bool own_commands_under_list)
      : allowed_(std::move(allowed)), denied_(std::move(denied)), own_commands_under_list_(own_commands_under_list) {}

  // The entries of the command that match the call, or none.
  std::vector<const PermissionEntry*> check_command_access(std::string_view identifier, std::string_view window_label,
                                                           std::string_view webview_label,
                                                           const CallerOrigin& origin) const;

  enum class Verdict { own_command, plugin_command, refused };
  struct Decision {
    Verdict verdict;
    CommandName name;
    std::vector<const PermissionEntry*> entries;
  };
  // The whole decision for one page request (after the invoke key has been checked).
  Decision decide(std::string_view identifier, std::string_view window_label, std::string_view webview_label,
                  const CallerOrigin& origin) const;

  const PermissionList& allowed() const { return allowed_; }

 private:
  PermissionList allowed_;
  PermissionList denied_;
  bool own_commands_under_list_ = false;
};

// "Command <identifier> not allowed by ACL"
std::string refused_by_acl_message(std::string_view identifier);
// "Command <name> not found"
std::string command_not_found_message(std::string_view name);

}  // namespace framework
