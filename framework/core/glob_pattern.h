#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/result.h"

namespace framework {

// A glob over a whole text: `*` any run of characters (the empty run too), `?` one character,
// `[abc]`, `[a-z]` and `[!abc]` one character of (or not of) a set; everything else matches
// itself, case-sensitively. Compiled once, matched many times.
class GlobPattern {
 public:
  static Result<GlobPattern> compile(std::string_view pattern);

  bool matches(std::string_view text) const;
  const std::string& source() const { return source_; }

 private:
  struct Token {
    enum class Kind { literal, any_run, any_one, set } kind;
    char literal = 0;
    bool negated = false;
    std::vector<std::pair<char, char>> ranges;
  };

  std::string source_;
  std::vector<Token> tokens_;
};

}  // namespace framework
