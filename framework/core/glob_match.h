#pragma once

#include <string_view>

namespace framework {

// Matches a path (components separated by "/") against a glob pattern. "*" matches any run of
// characters within one component, "?" one character within a component, "[abc]", "[a-z]" and
// "[!a]" one character of a set, and a component that is exactly "**" any number of whole
// components, none included. "\" takes the next character literally. Dot files are not special.
bool glob_matches(std::string_view pattern, std::string_view path);

}  // namespace framework
