// The page protocol: every request of a window's web view for the program's pages is answered
// from the embedded asset table, decompressed per request.

#include <brotli/decode.h>

#include "framework/core/page_protocol.h"
#include "framework/host/application_parts.h"

namespace framework {
namespace {

Result<std::string> brotli_decompress(std::span<const std::uint8_t> compressed) {
  BrotliDecoderState* decoder = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!decoder) return std::unexpected(std::string("cannot create a Brotli decoder"));
  std::string out;
  const std::uint8_t* next_in = compressed.data();
  std::size_t available_in = compressed.size();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::uint8_t buffer[65536];
    std::uint8_t* next_out = buffer;
    std::size_t available_out = sizeof buffer;
    result = BrotliDecoderDecompressStream(decoder, &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    out.append(reinterpret_cast<char*>(buffer), sizeof buffer - available_out);
  }
  BrotliDecoderDestroyInstance(decoder);
  if (result != BROTLI_DECODER_RESULT_SUCCESS)
    return std::unexpected(std::string("corrupt embedded asset"));
  return out;
}

void answer_page_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& parts = *static_cast<ApplicationParts*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto answer = resolve_page_path(path ? path : "/", parts.context.assets);
  if (!answer) {
    GError* error =
        g_error_new_literal(g_quark_from_static_string("page-protocol"), 404, "asset not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  auto bytes = brotli_decompress(answer->asset->brotli_bytes);
  if (!bytes) {
    GError* error = g_error_new_literal(g_quark_from_static_string("page-protocol"), 500,
                                        bytes.error().c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  auto* owned = new std::string(std::move(*bytes));
  GBytes* body = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer s) { delete static_cast<std::string*>(s); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response, answer->content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", parts.page_origin.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  // No frame or plug-in of any origin inside a program page: nothing foreign sits beside the key.
  soup_message_headers_append(headers, "Content-Security-Policy",
                              "frame-src 'none'; object-src 'none'");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

}  // namespace

void register_page_protocol(ApplicationParts& parts) {
  const std::string& scheme = parts.context.config.page_scheme;
  webkit_web_context_register_uri_scheme(parts.web_context, scheme.c_str(), answer_page_request,
                                         &parts, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(parts.web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace framework
