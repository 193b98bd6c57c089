#pragma once

#include "framework/core/content_types.h"
#include "framework/core/percent_decoding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "framework/result.h"

namespace framework {

inline constexpr std::string_view local_file_url_prefix = "asset://localhost/";
// The most bytes that one byte range is answered with, so a video is streamed in pieces.
inline constexpr std::uint64_t max_range_length = 1'024'000;

// The file path carried by an "asset://localhost/<percent-encoded path>" URL, decoded exactly
// once (query and fragment dropped). A "%" not followed by two hex digits stays as it is.
Result<std::string> path_from_local_file_url(std::string_view url);

// First byte and number of bytes of one piece of a file.
struct ByteRange {
  std::uint64_t start = 0;
  std::uint64_t length = 0;
  bool operator==(const ByteRange&) const = default;
};

enum class RangeAnswer { whole_file, single_range, multipart, refused };

// How to answer a request for a file of `file_size` bytes: the HTTP status follows from
// `answer` (200, 206, 206 multipart, 416), and `ranges` holds the pieces to send.
struct RangePlan {
  RangeAnswer answer = RangeAnswer::whole_file;
  std::vector<ByteRange> ranges;
  bool operator==(const RangePlan&) const = default;
};

int status_for(RangeAnswer answer);

// Reads a Range header ("bytes=0-99", "bytes=100-", "bytes=-50", lists of these). Every range is
// cut to at most max_range_length bytes from its start; a range that starts or ends beyond the
// file, ends before it starts, or does not parse is refused.
RangePlan plan_byte_ranges(std::optional<std::string_view> range_header, std::uint64_t file_size);

// "bytes 0-99/1000" for a range, "bytes */1000" for a refusal.
std::string content_range(const ByteRange& range, std::uint64_t file_size);
std::string unsatisfied_content_range(std::uint64_t file_size);

// A multipart/byteranges body as text pieces and file pieces, in the order they are sent.
using AnswerPiece = std::variant<std::string, ByteRange>;
std::vector<AnswerPiece> multipart_pieces(const std::vector<ByteRange>& ranges,
                                          std::uint64_t file_size, std::string_view content_type,
                                          std::string_view boundary);
std::string multipart_content_type(std::string_view boundary);
std::uint64_t pieces_length(const std::vector<AnswerPiece>& pieces);

}  // namespace framework
