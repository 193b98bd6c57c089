#include <charconv>
#include <cstdlib>
#include <limits>

#include "framework/json/json_value.h"

namespace framework::json {
namespace {

class Parser {
 public:
  Parser(std::string_view text, ParseOptions options) : text_(text), options_(options) {}

  std::expected<Value, std::string> parse_document() {
    skip_whitespace();
    auto value = parse_value(0);
    if (!value) return value;
    skip_whitespace();
    if (pos_ != text_.size()) return fail("trailing characters");
    return value;
  }

 private:
  std::expected<Value, std::string> parse_value(std::size_t depth) {
    if (pos_ >= text_.size()) return fail("EOF while parsing a value");
    char c = text_[pos_];
    switch (c) {
      case '{':
        return parse_object(depth);
      case '[':
        return parse_array(depth);
      case '"': {
        auto s = parse_string();
        if (!s) return std::unexpected(s.error());
        return Value(std::move(*s));
      }
      case 't':
        return parse_literal("true", Value(true));
      case 'f':
        return parse_literal("false", Value(false));
      case 'n':
        return parse_literal("null", Value(nullptr));
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return parse_number();
        return fail("expected value");
    }
  }

  std::expected<Value, std::string> parse_literal(std::string_view word, Value value) {
    if (text_.substr(pos_, word.size()) != word) return fail("expected value");
    pos_ += word.size();
    return value;
  }

  std::expected<Value, std::string> parse_object(std::size_t depth) {
    if (depth + 1 > options_.max_depth) return fail("recursion limit exceeded");
    ++pos_;
    Object members;
    skip_whitespace();
    if (peek() == '}') {
      ++pos_;
      return Value(std::move(members));
    }
    while (true) {
      skip_whitespace();
      if (peek() != '"') return fail(pos_ >= text_.size() ? "EOF while parsing an object" : "key must be a string");
      auto key = parse_string();
      if (!key) return std::unexpected(key.error());
      skip_whitespace();
      if (peek() != ':') return fail(pos_ >= text_.size() ? "EOF while parsing an object" : "expected `:`");
      ++pos_;
      skip_whitespace();
      auto value = parse_value(depth + 1);
      if (!value) return value;
      members.push_back(Member{std::move(*key), std::move(*value)});
      skip_whitespace();
      char c = peek();
      if (c == ',') {
        ++pos_;
        skip_whitespace();
        if (peek() == '}') return fail("trailing comma");
        continue;
      }
      if (c == '}') {
        ++pos_;
        return Value(std::move(members));
      }
      return fail(pos_ >= text_.size() ? "EOF while parsing an object" : "expected `,` or `}`");
    }
  }

  std::expected<Value, std::string> parse_array(std::size_t depth) {
    if (depth + 1 > options_.max_depth) return fail("recursion limit exceeded");
    ++pos_;
    Array items;
    skip_whitespace();
    if (peek() == ']') {
      ++pos_;
      return Value(std::move(items));
    }
    while (true) {
      skip_whitespace();
      auto value = parse_value(depth + 1);
      if (!value) return value;
      items.push_back(std::move(*value));
      skip_whitespace();
      char c = peek();
      if (c == ',') {
        ++pos_;
        skip_whitespace();
        if (peek() == ']') return fail("trailing comma");
        continue;
      }
      if (c == ']') {
        ++pos_;
        return Value(std::move(items));
      }
      return fail(pos_ >= text_.size() ? "EOF while parsing a list" : "expected `,` or `]`");
    }
  }

  std::expected<Value, std::string> parse_number() {
    std::size_t start = pos_;
    bool negative = false;
    if (peek() == '-') {
      negative = true;
      ++pos_;
    }
    if (pos_ >= text_.size() || !is_digit(text_[pos_])) return fail("invalid number");
    if (text_[pos_] == '0') {
      ++pos_;
      if (pos_ < text_.size() && is_digit(text_[pos_])) return fail("invalid number");
    } else {
      while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    }
    bool is_integer = true;
    if (peek() == '.') {
      is_integer = false;
      ++pos_;
      if (pos_ >= text_.size() || !is_digit(text_[pos_])) return fail("invalid number");
      while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    }
    if (peek() == 'e' || peek() == 'E') {
      is_integer = false;
      ++pos_;
      if (peek() == '+' || peek() == '-') ++pos_;
      if (pos_ >= text_.size() || !is_digit(text_[pos_])) return fail("invalid number");
      while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    }
    std::string_view literal = text_.substr(start, pos_ - start);
    if (is_integer) {
      if (negative) {
        std::int64_t value = 0;
        auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
        if (ec == std::errc() && end == literal.data() + literal.size()) return Value(value);
      } else {
        std::uint64_t value = 0;
        auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
        if (ec == std::errc() && end == literal.data() + literal.size()) {
          return Value(static_cast<unsigned long long>(value));
        }
      }
      // Too large for 64 bits: read as a floating-point number, as JSON readers commonly do.
    }
    std::string owned(literal);
    char* end = nullptr;
    double value = std::strtod(owned.c_str(), &end);
    if (end != owned.c_str() + owned.size()) return fail("invalid number");
    if (value == std::numeric_limits<double>::infinity() || value == -std::numeric_limits<double>::infinity()) {
      return fail("number out of range");
    }
    return Value(value);
  }

  std::expected<std::string, std::string> parse_string() {
    ++pos_;  // opening quote
    std::string out;
    while (true) {
      if (pos_ >= text_.size()) return fail_text("EOF while parsing a string");
      unsigned char c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c < 0x20) return fail_text("control character (\\u0000-\\u001F) found while parsing a string");
      if (c == '\\') {
        ++pos_;
        if (pos_ >= text_.size()) return fail_text("EOF while parsing a string");
        char e = text_[pos_++];
        switch (e) {
          case '"': out += '"'; break;
          case '\\': out += '\\'; break;
          case '/': out += '/'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          case 'u': {
            auto code = parse_hex4();
            if (!code) return std::unexpected(code.error());
            std::uint32_t point = *code;
            if (point >= 0xD800 && point <= 0xDBFF) {
              if (text_.substr(pos_, 2) != "\\u") return fail_text("lone leading surrogate in hex escape");
              pos_ += 2;
              auto low = parse_hex4();
              if (!low) return std::unexpected(low.error());
              if (*low < 0xDC00 || *low > 0xDFFF) return fail_text("lone leading surrogate in hex escape");
              point = 0x10000 + ((point - 0xD800) << 10) + (*low - 0xDC00);
            } else if (point >= 0xDC00 && point <= 0xDFFF) {
              return fail_text("lone trailing surrogate in hex escape");
            }
            append_utf8(out, point);
            break;
          }
          default:
            return fail_text("invalid escape");
        }
        continue;
      }
      if (c < 0x80) {
        out += static_cast<char>(c);
        ++pos_;
        continue;
      }
      std::size_t length = utf8_sequence_length(pos_);
      if (length == 0) return fail_text("invalid unicode code point");
      out.append(text_.substr(pos_, length));
      pos_ += length;
    }
  }

  std::expected<std::uint32_t, std::string> parse_hex4() {
    if (pos_ + 4 > text_.size()) return fail_text("EOF while parsing a string");
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      char h = text_[pos_++];
      value <<= 4;
      if (h >= '0' && h <= '9') value |= static_cast<std::uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f') value |= static_cast<std::uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') value |= static_cast<std::uint32_t>(h - 'A' + 10);
      else return fail_text("invalid escape");
    }
    return value;
  }

  // Length of a well-formed UTF-8 sequence at pos, or 0.
  std::size_t utf8_sequence_length(std::size_t pos) const {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
    unsigned char lead = byte(pos);
    std::size_t length = 0;
    std::uint32_t min = 0;
    std::uint32_t point = 0;
    if ((lead & 0xE0) == 0xC0) { length = 2; min = 0x80; point = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; min = 0x800; point = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; min = 0x10000; point = lead & 0x07; }
    else return 0;
    if (pos + length > text_.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
      unsigned char next = byte(pos + i);
      if ((next & 0xC0) != 0x80) return 0;
      point = (point << 6) | (next & 0x3F);
    }
    if (point < min || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    return length;
  }

  static void append_utf8(std::string& out, std::uint32_t point) {
    if (point < 0x80) {
      out += static_cast<char>(point);
    } else if (point < 0x800) {
      out += static_cast<char>(0xC0 | (point >> 6));
      out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
      out += static_cast<char>(0xE0 | (point >> 12));
      out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (point >> 18));
      out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (point & 0x3F));
    }
  }

  static bool is_digit(char c) { return c >= '0' && c <= '9'; }
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

  void skip_whitespace() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++pos_;
    }
  }

  std::string where() const {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return " at line " + std::to_string(line) + " column " + std::to_string(column);
  }

  std::unexpected<std::string> fail(std::string_view what) const {
    return std::unexpected(std::string(what) + where());
  }
  std::unexpected<std::string> fail_text(std::string_view what) const { return fail(what); }

  std::string_view text_;
  ParseOptions options_;
  std::size_t pos_ = 0;
};

}  // namespace

std::expected<Value, std::string> parse(std::string_view text, ParseOptions options) {
  return Parser(text, options).parse_document();
}

}  // namespace framework::json
