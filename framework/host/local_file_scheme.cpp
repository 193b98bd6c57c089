#include "framework/host/local_file_scheme.h"

#include <optional>
#include <utility>

#include "framework/core/local_file_open.h"
#include "framework/core/local_file_request.h"
#include "framework/host/file_piece_stream.h"

namespace framework {
namespace {

inline constexpr const char* local_file_scheme = "asset";

struct SchemeState {
  std::shared_ptr<LocalFileScope> scope;
  std::string page_origin;
};

SoupMessageHeaders* cors_headers(const SchemeState& state) {
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Access-Control-Allow-Origin", state.page_origin.c_str());
  soup_message_headers_replace(headers, "Access-Control-Expose-Headers",
                               "Content-Range, Content-Length, Accept-Ranges, Content-Type");
  soup_message_headers_replace(headers, "Accept-Ranges", "bytes");
  // Media and images only: a file never runs as a document, whatever it holds.
  soup_message_headers_replace(headers, "Content-Security-Policy", "sandbox; default-src 'none'");
  soup_message_headers_replace(headers, "X-Content-Type-Options", "nosniff");
  return headers;
}

void finish(WebKitURISchemeRequest* request, GInputStream* body, std::uint64_t length, int status,
            const std::string& content_type, SoupMessageHeaders* headers) {
  soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
  soup_message_headers_replace(headers, "Content-Length", std::to_string(length).c_str());
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(body, static_cast<gint64>(length));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(body);
}

void finish_empty(WebKitURISchemeRequest* request, const SchemeState& state, int status,
                  SoupMessageHeaders* headers = nullptr) {
  if (!headers) headers = cors_headers(state);
  finish(request, g_memory_input_stream_new(), 0, status, "text/plain", headers);
}

std::optional<std::string> range_header(WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  if (!headers) return std::nullopt;
  const char* value = soup_message_headers_get_list(headers, "Range");
  if (!value) return std::nullopt;
  return std::string(value);
}

// The asking web view shows one of the program's pages (it is not itself showing a file).
bool asked_by_own_page(WebKitURISchemeRequest* request, const SchemeState& state) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* shown = view ? webkit_web_view_get_uri(view) : nullptr;
  if (!shown) return false;
  const std::string_view uri(shown);
  return uri.starts_with(state.page_origin + "/") || uri == state.page_origin;
}

void answer_local_file(WebKitURISchemeRequest* request, gpointer data) {
  const SchemeState& state = *static_cast<const SchemeState*>(data);
  if (!asked_by_own_page(request, state)) {
    finish_empty(request, state, 403);
    return;
  }
  auto opened = open_local_file(*state.scope, webkit_uri_scheme_request_get_uri(request));
  if (!opened) {
    finish_empty(request, state, status_for(opened.error()));
    return;
  }
  const std::uint64_t size = opened->size;
  const std::string content_type = content_type_for_path(opened->path.native());

  std::optional<std::string> range = range_header(request);
  RangePlan plan = plan_byte_ranges(range, size);
  SoupMessageHeaders* headers = cors_headers(state);
  std::vector<AnswerPiece> pieces;
  std::string answer_type = content_type;
  switch (plan.answer) {
    case RangeAnswer::refused:
      soup_message_headers_replace(headers, "Content-Range",
                                   unsatisfied_content_range(size).c_str());
      finish_empty(request, state, 416, headers);
      return;
    case RangeAnswer::whole_file:
    case RangeAnswer::single_range:
      pieces.emplace_back(plan.ranges.front());
      if (plan.answer == RangeAnswer::single_range) {
        soup_message_headers_replace(headers, "Content-Range",
                                     content_range(plan.ranges.front(), size).c_str());
      }
      break;
    case RangeAnswer::multipart: {
      gchar* boundary = g_uuid_string_random();
      pieces = multipart_pieces(plan.ranges, size, content_type, boundary);
      answer_type = multipart_content_type(boundary);
      g_free(boundary);
      break;
    }
  }
  const std::uint64_t length = pieces_length(pieces);
  finish(request, file_piece_stream_new(std::move(opened->file), std::move(pieces)), length,
         status_for(plan.answer), answer_type, headers);
}

}  // namespace

void register_local_file_scheme(WebKitWebContext* context, std::shared_ptr<LocalFileScope> scope,
                                std::string page_origin) {
  auto* state = new SchemeState{std::move(scope), std::move(page_origin)};
  webkit_web_context_register_uri_scheme(
      context, local_file_scheme, answer_local_file, state,
      [](gpointer data) { delete static_cast<SchemeState*>(data); });
}

}  // namespace framework
