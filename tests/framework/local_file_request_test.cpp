#include "framework/core/local_file_request.h"

#include <gtest/gtest.h>

using framework::ByteRange;
using framework::RangeAnswer;
using framework::RangePlan;

namespace {

TEST(LocalFileUrl, DecodesThePathExactlyOnce) {
  struct Case {
    const char* url;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"asset://localhost/%2Fhome%2Fu%2Fgame%20one.mp4", "/home/u/game one.mp4"},
      {"asset://localhost/%2Fhome%2Fu%2F%D0%B2%D0%B8%D0%B4%D0%B5%D0%BE.mp4", "/home/u/видео.mp4"},
      // "%25" gives a literal "%", which is not decoded a second time.
      {"asset://localhost/%2Fa%252Fb.mp4", "/a%2Fb.mp4"},
      {"asset://localhost/%2fa%2fb", "/a/b"},
      {"asset://localhost/%2Fa%2Fb.mp4?v=1#t=5", "/a/b.mp4"},
      {"asset://localhost/%2Fa%ZZ%4", "/a%ZZ%4"},
      {"asset://localhost/%2Fa%00b", std::string("/a\0b", 4)},
      {"asset://localhost/home/u/a.mp4", "home/u/a.mp4"},
      {"asset://localhost/", ""},
      {"asset://otherhost/%2Fa", std::nullopt},
      {"asset:/%2Fa", std::nullopt},
      {"http://localhost/%2Fa", std::nullopt},
  };
  for (const Case& c : cases) {
    auto path = framework::path_from_local_file_url(c.url);
    ASSERT_EQ(path.has_value(), c.path.has_value()) << c.url;
    if (path) {
      EXPECT_EQ(*path, *c.path) << c.url;
    }
  }
}

TEST(LocalFileContentType, FollowsTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/v/a.mp4", "video/mp4"},
      {"/v/a.MOV", "video/quicktime"},
      {"/v/a.webm", "video/webm"},
      {"/v/a.png", "image/png"},
      {"/v/a.jpg", "image/jpeg"},
      {"/v/a.JPEG", "image/jpeg"},
      {"/v/archive.tar.gz", "application/octet-stream"},
      {"/v/noextension", "application/octet-stream"},
      {"/v/.mp4", "application/octet-stream"},
      {"/v.mp4/file", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) {
    EXPECT_EQ(framework::content_type_for_path(path), type) << path;
  }
}

TEST(ByteRangePlan, Table) {
  constexpr std::uint64_t size = 10'000'000;
  constexpr std::uint64_t cut = framework::max_range_length;
  struct Case {
    std::optional<std::string> header;
    RangePlan plan;
  };
  const RangePlan refused{RangeAnswer::refused, {}};
  const Case cases[] = {
      {std::nullopt, {RangeAnswer::whole_file, {{0, size}}}},
      {"bytes=0-99", {RangeAnswer::single_range, {{0, 100}}}},
      {"bytes=0-0", {RangeAnswer::single_range, {{0, 1}}}},
      {" Bytes = 5-9 ", refused},
      {" BYTES=5-9 ", {RangeAnswer::single_range, {{5, 5}}}},
      // Open and long ranges are cut to their first 1,024,000 bytes.
      {"bytes=100-", {RangeAnswer::single_range, {{100, cut}}}},
      {"bytes=0-5000000", {RangeAnswer::single_range, {{0, cut}}}},
      {"bytes=0-9999999", {RangeAnswer::single_range, {{0, cut}}}},
      {"bytes=9999000-", {RangeAnswer::single_range, {{9'999'000, 1000}}}},
      {"bytes=9999999-9999999", {RangeAnswer::single_range, {{9'999'999, 1}}}},
      {"bytes=-500", {RangeAnswer::single_range, {{size - 500, 500}}}},
      {"bytes=-20000000", {RangeAnswer::single_range, {{0, cut}}}},
      {"bytes=0-99, 200-299", {RangeAnswer::multipart, {{0, 100}, {200, 100}}}},
      {"bytes=0-0,-1", {RangeAnswer::multipart, {{0, 1}, {size - 1, 1}}}},
      {"bytes=0-,0-", {RangeAnswer::multipart, {{0, cut}, {0, cut}}}},
      // Beyond the file, backwards, or not a range at all.
      {"bytes=0-10000000", refused},
      {"bytes=10000000-", refused},
      {"bytes=10000000-10000001", refused},
      {"bytes=500-100", refused},
      {"bytes=0-99,zz", refused},
      {"bytes=0-99,", refused},
      {"bytes=-0", refused},
      {"bytes=", refused},
      {"bytes=-", refused},
      {"bytes=abc", refused},
      {"bytes=1-2-3", refused},
      {"bytes=+1-2", refused},
      {"bytes=18446744073709551616-", refused},
      {"items=0-1", refused},
      {"", refused},
  };
  for (const Case& c : cases) {
    auto header = c.header ? std::optional<std::string_view>(*c.header) : std::nullopt;
    EXPECT_EQ(framework::plan_byte_ranges(header, size), c.plan) << c.header.value_or("(none)");
  }
}

TEST(ByteRangePlan, EmptyFileHasNoSatisfiableRange) {
  EXPECT_EQ(framework::plan_byte_ranges(std::nullopt, 0),
            (RangePlan{RangeAnswer::whole_file, {{0, 0}}}));
  for (const char* header : {"bytes=0-", "bytes=0-0", "bytes=-1"}) {
    EXPECT_EQ(framework::plan_byte_ranges(header, 0).answer, RangeAnswer::refused) << header;
  }
}

TEST(ByteRangeAnswer, StatusesAndContentRanges) {
  EXPECT_EQ(framework::status_for(RangeAnswer::whole_file), 200);
  EXPECT_EQ(framework::status_for(RangeAnswer::single_range), 206);
  EXPECT_EQ(framework::status_for(RangeAnswer::multipart), 206);
  EXPECT_EQ(framework::status_for(RangeAnswer::refused), 416);
  EXPECT_EQ(framework::content_range({100, 1'024'000}, 10'000'000), "bytes 100-1024099/10000000");
  EXPECT_EQ(framework::content_range({9, 1}, 10), "bytes 9-9/10");
  EXPECT_EQ(framework::unsatisfied_content_range(10), "bytes */10");
}

TEST(ByteRangeAnswer, MultipartBodyLayout) {
  auto pieces = framework::multipart_pieces({{0, 2}, {8, 2}}, 10, "video/mp4", "XYZ");
  ASSERT_EQ(pieces.size(), 5u);
  EXPECT_EQ(std::get<std::string>(pieces[0]),
            "--XYZ\r\nContent-Type: video/mp4\r\nContent-Range: bytes 0-1/10\r\n\r\n");
  EXPECT_EQ(std::get<ByteRange>(pieces[1]), (ByteRange{0, 2}));
  EXPECT_EQ(std::get<std::string>(pieces[2]),
            "\r\n--XYZ\r\nContent-Type: video/mp4\r\nContent-Range: bytes 8-9/10\r\n\r\n");
  EXPECT_EQ(std::get<ByteRange>(pieces[3]), (ByteRange{8, 2}));
  EXPECT_EQ(std::get<std::string>(pieces[4]), "\r\n--XYZ--\r\n");
  std::uint64_t text_length = 0;
  for (const auto& piece : pieces) {
    if (auto* text = std::get_if<std::string>(&piece)) text_length += text->size();
  }
  EXPECT_EQ(framework::pieces_length(pieces), text_length + 4);
  EXPECT_EQ(framework::multipart_content_type("XYZ"), "multipart/byteranges; boundary=XYZ");
}

}  // namespace
