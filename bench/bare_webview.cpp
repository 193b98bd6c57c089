// The benchmarks' baseline: GTK windows, one web view each in one web context, that load the built
// pages from a plain custom scheme, with none of the framework around them.
//
//   bare_webview DIST_FOLDER [--automation] [--show] [--window WIDTHxHEIGHT PATH]...
//
// --automation lets WebDriver attach (the first web view answers the session's first browsing
// context; every view is driven), with the same web view settings the program uses when it is
// driven; --show maps the windows. Each --window adds a window of that size loading PATH (with its
// query) of the pages; without one there is a single window of the default size at "/".

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kScheme = "bare";
constexpr int kWidth = 620;
constexpr int kHeight = 560;

struct Bare {
  std::string dist;
  WebKitWebView* view = nullptr;
  int open_windows = 0;
};

struct WindowSpec {
  int width = kWidth;
  int height = kHeight;
  std::string path = "/";
};

void on_window_destroyed(GtkWidget*, gpointer data) {
  if (--static_cast<Bare*>(data)->open_windows == 0) gtk_main_quit();
}

std::string content_type(std::string_view path) {
  auto ends = [&](std::string_view suffix) { return path.ends_with(suffix); };
  if (ends(".html")) return "text/html";
  if (ends(".js") || ends(".mjs")) return "text/javascript";
  if (ends(".css")) return "text/css";
  if (ends(".json")) return "application/json";
  if (ends(".png")) return "image/png";
  if (ends(".svg")) return "image/svg+xml";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  if (ends(".webp")) return "image/webp";
  if (ends(".woff2")) return "font/woff2";
  if (ends(".woff")) return "font/woff";
  if (ends(".ttf")) return "font/ttf";
  if (ends(".ico")) return "image/x-icon";
  if (ends(".wasm")) return "application/wasm";
  return "application/octet-stream";
}

void fail_request(WebKitURISchemeRequest* request, int code, const char* text) {
  GError* error = g_error_new_literal(g_quark_from_static_string("bare-scheme"), code, text);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// Serves dist/ from disk; "/" is the entry page, as is any path that names no file (the pages'
// own routes, as the program's scheme answers them), and no path leaves the folder.
void answer_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& bare = *static_cast<Bare*>(data);
  const char* raw = webkit_uri_scheme_request_get_path(request);
  std::string path = raw && *raw && std::strcmp(raw, "/") != 0 ? raw : "/index.html";
  if (path.find("..") != std::string::npos) return fail_request(request, 403, "path outside the page folder");
  std::string file = bare.dist + path;
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_test(file.c_str(), G_FILE_TEST_IS_REGULAR) && path.find('.', path.rfind('/')) == std::string::npos) {
    path = "/index.html";
    file = bare.dist + path;
  }
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) {
    return fail_request(request, 404, "not found");
  }
  GInputStream* stream = g_memory_input_stream_new_from_data(contents, static_cast<gssize>(length), g_free);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  webkit_uri_scheme_response_set_content_type(response, content_type(path).c_str());
  // A local scheme's pages have an opaque origin: the bundle's crossorigin module scripts need this.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Access-Control-Allow-Origin", "*");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Bare*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "bare_webview");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIST_FOLDER [--automation] [--show] [--window WIDTHxHEIGHT PATH]...\n", argv[0]);
    return 2;
  }
  bool automation = false;
  bool show = false;
  std::vector<WindowSpec> specs;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) {
      automation = true;
    } else if (std::strcmp(argv[i], "--show") == 0) {
      show = true;
    } else if (std::strcmp(argv[i], "--window") == 0 && i + 2 < argc) {
      WindowSpec spec;
      if (std::sscanf(argv[i + 1], "%dx%d", &spec.width, &spec.height) != 2 || spec.width <= 0 || spec.height <= 0) {
        std::fprintf(stderr, "bad window size: %s\n", argv[i + 1]);
        return 2;
      }
      spec.path = argv[i + 2];
      if (spec.path.empty() || spec.path[0] != '/') spec.path = "/" + spec.path;
      specs.push_back(spec);
      i += 2;
    } else {
      std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
      return 2;
    }
  }
  if (specs.empty()) specs.push_back(WindowSpec{});
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "cannot open display\n");
    return 1;
  }
  Bare bare;
  bare.dist = argv[1];

  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, kScheme, answer_request, &bare, nullptr);
  // A local scheme, so that a benchmark can play a file:// video in a page (the program plays its
  // videos through a media plugin of its own).
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_local(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  webkit_web_context_set_automation_allowed(context, automation);
  if (automation) g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &bare);

  for (const auto& spec : specs) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), spec.width, spec.height);
    ++bare.open_windows;
    g_signal_connect(window, "destroy", G_CALLBACK(on_window_destroyed), &bare);
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "is-controlled-by-automation", automation, nullptr));
    if (!bare.view) bare.view = view;
    webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view), automation);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show(GTK_WIDGET(view));
    // Realized at its size even while hidden, so the page lays itself out as in a mapped window.
    gtk_widget_realize(window);
    if (show) gtk_widget_show(window);
    webkit_web_view_load_uri(view, (std::string(kScheme) + "://localhost" + spec.path).c_str());
  }
  gtk_main();
  g_object_unref(context);
  return 0;
}
