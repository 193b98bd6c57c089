#pragma once

#include <filesystem>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

// One allowed pattern of the scope, split into the folder it names literally and the glob that
// the rest of a path below that folder must match ("$HOME/**" is {home folder, "**"}).
struct ScopeRule {
  std::filesystem::path root;
  std::string glob;
};

// Splits a configured pattern; "$HOME" at its start stands for `home`. Without a home folder a
// "$HOME" pattern names nothing (nullopt), as does a pattern that is not an absolute path.
std::optional<ScopeRule> parse_scope_pattern(std::string_view pattern,
                                             const std::optional<std::string>& home);

// The user's home folder from the environment ($HOME), if it names an absolute folder.
std::optional<std::string> home_from_environment();

// The local files that pages may load: the configured patterns plus what the user picked in a
// file dialog during this run (kept in memory only). Decisions are made on canonical paths
// (symbolic links resolved, "." and ".." removed) against canonical roots, so a path that leaves
// the scope through ".." or a link is refused. Safe to use from several threads.
class LocalFileScope {
 public:
  LocalFileScope(const std::vector<std::string>& allowed_patterns,
                 const std::optional<std::string>& home);

  // A picked folder allows everything below it; a picked file allows that file.
  void allow_picked(const std::filesystem::path& path);

  // The canonical form of an absolute, already decoded path when the scope allows it.
  std::optional<std::filesystem::path> resolve_allowed(const std::filesystem::path& path) const;
  bool allows(const std::filesystem::path& path) const { return resolve_allowed(path).has_value(); }

 private:
  std::vector<ScopeRule> rules_;
  mutable std::shared_mutex picked_mutex_;
  std::vector<std::filesystem::path> picked_;
};

// Symbolic links resolved and "." and ".." removed; a missing tail is normalised lexically.
// nullopt for a relative path or one that cannot be resolved.
std::optional<std::filesystem::path> canonical_path(const std::filesystem::path& path);

}  // namespace framework
