#include "framework/core/glob_match.h"

#include <cstddef>
#include <vector>

namespace framework {
namespace {

// An empty text has no components at all, so "**" matches it and "*" does not.
std::vector<std::string_view> split_components(std::string_view text) {
  std::vector<std::string_view> parts;
  if (text.empty()) return parts;
  std::size_t begin = 0;
  while (true) {
    std::size_t slash = text.find('/', begin);
    if (slash == std::string_view::npos) {
      parts.push_back(text.substr(begin));
      return parts;
    }
    parts.push_back(text.substr(begin, slash - begin));
    begin = slash + 1;
  }
}

// Matches a bracket set starting at pattern[p] == '['; sets `end` past the closing ']'. A set
// without its closing ']' is taken literally by the caller (returns false with end == p).
bool match_set(std::string_view pattern, std::size_t p, char c, std::size_t& end) {
  std::size_t i = p + 1;
  bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (negated) ++i;
  bool matched = false;
  bool first = true;
  while (i < pattern.size() && (first || pattern[i] != ']')) {
    first = false;
    char low = pattern[i];
    if (low == '\\' && i + 1 < pattern.size()) low = pattern[++i];
    char high = low;
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      high = pattern[i + 2];
      if (high == '\\' && i + 3 < pattern.size()) {
        high = pattern[i + 3];
        ++i;
      }
      i += 2;
    }
    if (low <= c && c <= high) matched = true;
    ++i;
  }
  if (i >= pattern.size()) {
    end = p;
    return false;
  }
  end = i + 1;
  return matched != negated;
}

// One component against one component pattern, with backtracking over the last "*".
bool match_component(std::string_view pattern, std::string_view text) {
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star_p = std::string_view::npos;
  std::size_t star_t = 0;
  while (t < text.size()) {
    if (p < pattern.size()) {
      char pc = pattern[p];
      if (pc == '*') {
        star_p = ++p;
        star_t = t;
        continue;
      }
      if (pc == '?') {
        ++p;
        ++t;
        continue;
      }
      if (pc == '[') {
        std::size_t end = p;
        bool in_set = match_set(pattern, p, text[t], end);
        if (end != p) {
          if (in_set) {
            p = end;
            ++t;
            continue;
          }
        } else if (text[t] == '[') {
          ++p;
          ++t;
          continue;
        }
      } else {
        if (pc == '\\' && p + 1 < pattern.size()) pc = pattern[p + 1];
        if (pc == text[t]) {
          p += pattern[p] == '\\' && p + 1 < pattern.size() ? 2 : 1;
          ++t;
          continue;
        }
      }
    }
    if (star_p == std::string_view::npos) return false;
    p = star_p;
    t = ++star_t;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool glob_matches(std::string_view pattern, std::string_view path) {
  const std::vector<std::string_view> parts = split_components(pattern);
  const std::vector<std::string_view> names = split_components(path);
  // reachable[j]: the pattern parts consumed so far can match the first j names.
  std::vector<char> reachable(names.size() + 1, 0);
  reachable[0] = 1;
  for (std::string_view part : parts) {
    std::vector<char> next(names.size() + 1, 0);
    if (part == "**") {
      bool any = false;
      for (std::size_t j = 0; j <= names.size(); ++j) {
        any = any || reachable[j];
        next[j] = any;
      }
    } else {
      for (std::size_t j = 0; j < names.size(); ++j) {
        if (reachable[j] && match_component(part, names[j])) next[j + 1] = 1;
      }
    }
    reachable.swap(next);
  }
  return reachable[names.size()] != 0;
}

}  // namespace framework
