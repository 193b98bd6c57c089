#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "framework/core/unique_fd.h"
#include "framework/result.h"

namespace framework {

// The channel over which a media element in a web process asks the main process to open a
// local-file URL: one request line "<token> <url>\n" per connection, answered by one status line,
// with the opened file's descriptor attached (SCM_RIGHTS) when the status is "ok".
enum class MediaFileStatus { opened, refused, missing, invalid, unavailable };

// Environment variables through which the web processes find the broker of the main process.
inline constexpr const char* media_broker_socket_variable = "ASSET_MEDIA_BROKER_SOCKET";
inline constexpr const char* media_broker_token_variable = "ASSET_MEDIA_BROKER_TOKEN";

inline constexpr std::size_t max_media_request_length = 64 * 1024;

std::string media_file_request_line(std::string_view token, std::string_view url);
// The URL of a request line, or an error when the line is malformed or the token is wrong.
Result<std::string> read_media_file_request(std::string_view line, std::string_view token);

std::string_view media_file_status_text(MediaFileStatus status);
MediaFileStatus media_file_status_from_text(std::string_view text);

struct MediaFileFailure {
  MediaFileStatus status;
  std::string message;
};

// Client side: connects to the broker's socket, sends the request and receives the descriptor.
std::expected<UniqueFd, MediaFileFailure> request_media_file(const std::string& socket_path,
                                                             std::string_view token,
                                                             std::string_view url);

// Broker side: reads one request line from a connected socket (up to the newline).
Result<std::string> receive_media_file_request_line(int socket);
// Broker side: sends the status line, with `file` attached when the status is `opened`.
Result<void> send_media_file_answer(int socket, MediaFileStatus status, int file);

}  // namespace framework
