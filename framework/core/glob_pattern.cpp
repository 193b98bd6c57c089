#include "framework/core/glob_pattern.h"

namespace framework {

Result<GlobPattern> GlobPattern::compile(std::string_view pattern) {
  GlobPattern glob;
  glob.source_ = std::string(pattern);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    Token token;
    if (c == '*') {
      token.kind = Token::Kind::any_run;
      if (!glob.tokens_.empty() && glob.tokens_.back().kind == Token::Kind::any_run) continue;
    } else if (c == '?') {
      token.kind = Token::Kind::any_one;
    } else if (c == '[') {
      token.kind = Token::Kind::set;
      std::size_t j = i + 1;
      if (j < pattern.size() && pattern[j] == '!') {
        token.negated = true;
        ++j;
      }
      bool first = true;
      while (j < pattern.size() && (pattern[j] != ']' || first)) {
        char low = pattern[j];
        char high = low;
        if (j + 2 < pattern.size() && pattern[j + 1] == '-' && pattern[j + 2] != ']') {
          high = pattern[j + 2];
          j += 2;
        }
        if (high < low) return std::unexpected("invalid range in glob pattern `" + glob.source_ + "`");
        token.ranges.emplace_back(low, high);
        first = false;
        ++j;
      }
      if (j >= pattern.size()) return std::unexpected("unclosed `[` in glob pattern `" + glob.source_ + "`");
      i = j;
    } else {
      token.kind = Token::Kind::literal;
      token.literal = c;
    }
    glob.tokens_.push_back(std::move(token));
  }
  return glob;
}

bool GlobPattern::matches(std::string_view text) const {
  // Iterative matching with one backtrack point per `*`: linear in practice, never exponential.
  std::size_t t = 0;
  std::size_t p = 0;
  std::size_t star_token = std::string::npos;
  std::size_t star_text = 0;
  auto token_matches = [&](const Token& token, char c) {
    switch (token.kind) {
      case Token::Kind::literal:
        return token.literal == c;
      case Token::Kind::any_one:
        return true;
      case Token::Kind::set: {
        bool in = false;
        for (auto [low, high] : token.ranges) in = in || (c >= low && c <= high);
        return in != token.negated;
      }
      case Token::Kind::any_run:
        return false;
    }
    return false;
  };
  while (t < text.size()) {
    if (p < tokens_.size() && tokens_[p].kind == Token::Kind::any_run) {
      star_token = p++;
      star_text = t;
    } else if (p < tokens_.size() && token_matches(tokens_[p], text[t])) {
      ++p;
      ++t;
    } else if (star_token != std::string::npos) {
      p = star_token + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  while (p < tokens_.size() && tokens_[p].kind == Token::Kind::any_run) ++p;
  return p == tokens_.size();
}

}  // namespace framework
