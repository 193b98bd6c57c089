#include "framework/core/local_file_scope.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "framework/core/glob_match.h"

namespace framework {
namespace {

bool has_glob_characters(std::string_view component) {
  return component.find_first_of("*?[\\") != std::string_view::npos;
}

// True when `path` is `root` or lies below it, comparing whole components.
bool is_within(const std::filesystem::path& path, const std::filesystem::path& root) {
  const std::string& p = path.native();
  const std::string& r = root.native();
  if (p.size() < r.size() || p.compare(0, r.size(), r) != 0) return false;
  if (p.size() == r.size()) return true;
  return r.back() == '/' || p[r.size()] == '/';
}

std::string relative_below(const std::filesystem::path& path, const std::filesystem::path& root) {
  const std::string& p = path.native();
  std::size_t skip = root.native().size();
  while (skip < p.size() && p[skip] == '/') ++skip;
  return p.substr(skip);
}

}  // namespace

std::optional<ScopeRule> parse_scope_pattern(std::string_view pattern,
                                             const std::optional<std::string>& home) {
  std::string literal_head;
  std::string_view rest = pattern;
  constexpr std::string_view home_variable = "$HOME";
  if (rest.starts_with(home_variable) &&
      (rest.size() == home_variable.size() || rest[home_variable.size()] == '/')) {
    if (!home || home->empty() || home->front() != '/') return std::nullopt;
    literal_head = *home;
    rest.remove_prefix(home_variable.size());
  } else if (!rest.starts_with('/')) {
    return std::nullopt;
  }
  // Literal components go to the root until the first one that holds a glob character.
  std::string root = literal_head;
  while (!rest.empty()) {
    while (rest.starts_with('/')) rest.remove_prefix(1);
    std::size_t slash = rest.find('/');
    std::string_view component = rest.substr(0, slash);
    if (component.empty() || has_glob_characters(component)) break;
    root += '/';
    root += component;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  while (rest.starts_with('/')) rest.remove_prefix(1);
  std::filesystem::path root_path =
      root.empty() ? std::filesystem::path("/") : std::filesystem::path(root);
  return ScopeRule{std::move(root_path), std::string(rest)};
}

std::optional<std::string> home_from_environment() {
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return std::nullopt;
  return std::string(home);
}

std::optional<std::filesystem::path> canonical_path(const std::filesystem::path& path) {
  if (!path.is_absolute()) return std::nullopt;
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  if (error) return std::nullopt;
  return resolved.lexically_normal();
}

LocalFileScope::LocalFileScope(const std::vector<std::string>& allowed_patterns,
                               const std::optional<std::string>& home) {
  for (const std::string& pattern : allowed_patterns) {
    std::optional<ScopeRule> rule = parse_scope_pattern(pattern, home);
    if (!rule) continue;
    std::optional<std::filesystem::path> root = canonical_path(rule->root);
    if (!root) continue;
    rule->root = *root;
    rules_.push_back(std::move(*rule));
  }
}

void LocalFileScope::allow_picked(const std::filesystem::path& path) {
  std::optional<std::filesystem::path> resolved = canonical_path(path);
  if (!resolved) return;
  std::unique_lock lock(picked_mutex_);
  picked_.push_back(std::move(*resolved));
}

std::optional<std::filesystem::path> LocalFileScope::resolve_allowed(
    const std::filesystem::path& path) const {
  if (path.native().find('\0') != std::string::npos) return std::nullopt;
  std::optional<std::filesystem::path> resolved = canonical_path(path);
  if (!resolved) return std::nullopt;
  for (const ScopeRule& rule : rules_) {
    if (is_within(*resolved, rule.root) &&
        glob_matches(rule.glob, relative_below(*resolved, rule.root))) {
      return resolved;
    }
  }
  std::shared_lock lock(picked_mutex_);
  for (const std::filesystem::path& picked : picked_) {
    if (is_within(*resolved, picked)) return resolved;
  }
  return std::nullopt;
}

}  // namespace framework
