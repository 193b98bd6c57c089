#include "framework/core/local_file_request.h"

#include "framework/core/percent_decoding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace framework {
namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<std::uint64_t> parse_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// One range of the header against the file; nullopt when it must be refused.
std::optional<ByteRange> read_range(std::string_view item, std::uint64_t file_size) {
  item = trim(item);
  std::size_t dash = item.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  std::string_view first_text = trim(item.substr(0, dash));
  std::string_view last_text = trim(item.substr(dash + 1));
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  if (first_text.empty()) {
    // A suffix range names the last N bytes; a file shorter than N is sent whole.
    std::optional<std::uint64_t> suffix = parse_number(last_text);
    if (!suffix || *suffix == 0 || file_size == 0) return std::nullopt;
    first = file_size - std::min(*suffix, file_size);
    last = file_size - 1;
  } else {
    std::optional<std::uint64_t> start = parse_number(first_text);
    if (!start) return std::nullopt;
    first = *start;
    if (last_text.empty()) {
      if (file_size == 0) return std::nullopt;
      last = file_size - 1;
    } else {
      std::optional<std::uint64_t> end = parse_number(last_text);
      if (!end) return std::nullopt;
      last = *end;
    }
  }
  if (first >= file_size || last >= file_size || last < first) return std::nullopt;
  std::uint64_t length = std::min(last - first + 1, max_range_length);
  return ByteRange{first, length};
}

}  // namespace

Result<std::string> path_from_local_file_url(std::string_view url) {
  if (!url.starts_with(local_file_url_prefix)) {
    return std::unexpected("not a local-file URL: " + std::string(url));
  }
  std::string_view encoded = url.substr(local_file_url_prefix.size());
  encoded = encoded.substr(0, encoded.find_first_of("?#"));
  return percent_decode(encoded);
}

int status_for(RangeAnswer answer) {
  switch (answer) {
    case RangeAnswer::whole_file:
      return 200;
    case RangeAnswer::single_range:
    case RangeAnswer::multipart:
      return 206;
    case RangeAnswer::refused:
      return 416;
  }
  return 500;
}

RangePlan plan_byte_ranges(std::optional<std::string_view> range_header, std::uint64_t file_size) {
  if (!range_header) return {RangeAnswer::whole_file, {ByteRange{0, file_size}}};
  std::string_view header = trim(*range_header);
  constexpr std::string_view unit = "bytes=";
  if (header.size() < unit.size() ||
      !std::equal(unit.begin(), unit.end(), header.begin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
      })) {
    return {RangeAnswer::refused, {}};
  }
  header.remove_prefix(unit.size());
  std::vector<ByteRange> ranges;
  while (true) {
    std::size_t comma = header.find(',');
    std::optional<ByteRange> range = read_range(header.substr(0, comma), file_size);
    if (!range) return {RangeAnswer::refused, {}};
    ranges.push_back(*range);
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
  RangeAnswer answer = ranges.size() == 1 ? RangeAnswer::single_range : RangeAnswer::multipart;
  return {answer, std::move(ranges)};
}

std::string content_range(const ByteRange& range, std::uint64_t file_size) {
  return "bytes " + std::to_string(range.start) + "-" +
         std::to_string(range.start + range.length - 1) + "/" + std::to_string(file_size);
}

std::string unsatisfied_content_range(std::uint64_t file_size) {
  return "bytes */" + std::to_string(file_size);
}

std::vector<AnswerPiece> multipart_pieces(const std::vector<ByteRange>& ranges,
                                          std::uint64_t file_size, std::string_view content_type,
                                          std::string_view boundary) {
  std::vector<AnswerPiece> pieces;
  for (const ByteRange& range : ranges) {
    std::string head = "--" + std::string(boundary) +
                       "\r\nContent-Type: " + std::string(content_type) +
                       "\r\nContent-Range: " + content_range(range, file_size) + "\r\n\r\n";
    if (!pieces.empty()) head.insert(0, "\r\n");
    pieces.emplace_back(std::move(head));
    pieces.emplace_back(range);
  }
  pieces.emplace_back("\r\n--" + std::string(boundary) + "--\r\n");
  return pieces;
}

std::string multipart_content_type(std::string_view boundary) {
  return "multipart/byteranges; boundary=" + std::string(boundary);
}

std::uint64_t pieces_length(const std::vector<AnswerPiece>& pieces) {
  std::uint64_t total = 0;
  for (const AnswerPiece& piece : pieces) {
    if (const auto* text = std::get_if<std::string>(&piece)) {
      total += text->size();
    } else {
      total += std::get<ByteRange>(piece).length;
    }
  }
  return total;
}

}  // namespace framework
