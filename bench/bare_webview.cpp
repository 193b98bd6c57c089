// The start-up benchmark's baseline: one GTK window with one web view that loads the built pages
// from a plain custom scheme, with none of the framework around it.
//
//   bare_webview DIST_FOLDER [--automation] [--show]
//
// --automation lets WebDriver attach (the web view answers the session's first browsing context),
// with the same web view settings the program uses when it is driven; --show maps the window.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr const char* kScheme = "bare";
constexpr int kWidth = 620;
constexpr int kHeight = 560;

struct Bare {
  std::string dist;
  WebKitWebView* view = nullptr;
};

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

// Serves dist/ from disk; "/" is the entry page, and no path leaves the folder.
void answer_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& bare = *static_cast<Bare*>(data);
  const char* raw = webkit_uri_scheme_request_get_path(request);
  std::string path = raw && *raw && std::strcmp(raw, "/") != 0 ? raw : "/index.html";
  if (path.find("..") != std::string::npos) return fail_request(request, 403, "path outside the page folder");
  std::string file = bare.dist + path;
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) {
    return fail_request(request, 404, "not found");
  }
  GInputStream* stream = g_memory_input_stream_new_from_data(contents, static_cast<gssize>(length), g_free);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(length), content_type(path).c_str());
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
    std::fprintf(stderr, "usage: %s DIST_FOLDER [--automation] [--show]\n", argv[0]);
    return 2;
  }
  bool automation = false;
  bool show = false;
  for (int i = 2; i < argc; ++i) {
    automation = automation || std::strcmp(argv[i], "--automation") == 0;
    show = show || std::strcmp(argv[i], "--show") == 0;
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "cannot open display\n");
    return 1;
  }
  Bare bare;
  bare.dist = argv[1];

  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, kScheme, answer_request, &bare, nullptr);
  webkit_web_context_set_automation_allowed(context, automation);
  if (automation) g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &bare);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  bare.view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "is-controlled-by-automation", automation, nullptr));
  webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(bare.view), automation);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(bare.view));
  gtk_widget_show(GTK_WIDGET(bare.view));
  // Realized at its size even while hidden, so the page lays itself out as in a mapped window.
  gtk_widget_realize(window);
  if (show) gtk_widget_show(window);

  webkit_web_view_load_uri(bare.view, (std::string(kScheme) + "://localhost/").c_str());
  gtk_main();
  g_object_unref(context);
  return 0;
}
