#include "framework/host/dialog_service.h"

#include <gtk/gtk.h>

#include "framework/core/file_filter_pattern.h"
#include "framework/host/command_arguments.h"
#include "framework/host/host_window.h"

namespace framework {
namespace {

// Replaces `window.alert` (returns at once, the dialog stays open) and `window.confirm` (a
// promise of the dialog service's confirm command). The prompt function stays the web view's.
constexpr const char* kPageScript = R"JS((() => {
  const ipc = window.__FRAMEWORK_IPC__;
  if (!ipc) return;
  const send = (cmd, args) => ipc.post({ key: ipc.key, cmd, payload: JSON.stringify(args) });
  window.alert = function alert(message) {
    void send("plugin:dialog|message", { message: arguments.length ? String(message) : "" });
  };
  window.confirm = async function confirm(message) {
    const reply = JSON.parse(await send("plugin:dialog|confirm", { message: arguments.length ? String(message) : "" }));
    if (!reply.ok) throw reply.error;
    return reply.value;
  };
})();
)JS";

GtkWindow* parent_of(Application& app, const CommandRequest& request) {
  HostWindow* window = app.find_window(request.window_label);
  return window ? window->gtk_window() : nullptr;
}

GtkMessageType message_type(const std::optional<std::string>& kind) {
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

struct PendingDialog {
  Application* app;
  Reply reply;
  bool multiple = false;
  bool save = false;
};

void show_message(Application& app, CommandRequest& request) {
  CommandArguments args(request);
  auto text = args.text("message");
  auto title = args.optional_text("title");
  auto kind = args.optional_text("kind");
  if (!text || !title || !kind) {
    request.reply.reject_with(!text ? text.error() : !title ? title.error() : kind.error());
    return;
  }
  GtkWidget* dialog =
      gtk_message_dialog_new(parent_of(app, request), GTK_DIALOG_DESTROY_WITH_PARENT,
                             message_type(*kind), GTK_BUTTONS_OK, "%s", text->c_str());
  gtk_window_set_title(GTK_WINDOW(dialog),
                       title->value_or(app.context().config.product_name).c_str());
  auto* pending = new PendingDialog{&app, request.reply};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint, gpointer data) {
                     auto* p = static_cast<PendingDialog*>(data);
                     p->reply.resolve(json::Value());
                     delete p;
                     gtk_widget_destroy(GTK_WIDGET(d));
                   }),
                   pending);
  gtk_widget_show(dialog);
}

void add_filters(GtkFileChooser* chooser, const json::Value& filters) {
  if (!filters.is_array()) return;
  for (const json::Value& item : filters.as_array()) {
    const json::Value* name = item.find("name");
    const json::Value* extensions = item.find("extensions");
    if (!extensions || !extensions->is_array()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, name && name->is_string() ? name->as_string().c_str() : "");
    for (const json::Value& extension : extensions->as_array()) {
      if (!extension.is_string()) continue;
      gtk_file_filter_add_pattern(filter, extension_filter_pattern(extension.as_string()).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

void on_file_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<PendingDialog*>(data);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  if (response != GTK_RESPONSE_ACCEPT) {
    pending->reply.resolve(json::Value());
  } else {
    json::Array paths;
    GSList* files = gtk_file_chooser_get_filenames(chooser);
    for (GSList* item = files; item; item = item->next) {
      auto* path = static_cast<char*>(item->data);
      // What the user picked may be loaded by the pages for the rest of this run.
      pending->app->allow_picked_path(path);
      paths.emplace_back(std::string(path));
      g_free(path);
    }
    g_slist_free(files);
    if (pending->multiple) {
      pending->reply.resolve(json::Value(std::move(paths)));
    } else {
      pending->reply.resolve(paths.empty() ? json::Value() : paths.front());
    }
  }
  delete pending;
  g_object_unref(dialog);
}

void show_file_dialog(Application& app, CommandRequest& request, bool save) {
  CommandArguments args(request);
  auto title = args.optional_text("title");
  auto multiple = args.optional_boolean("multiple");
  auto directory = args.optional_boolean("directory");
  auto default_path = args.optional_path("defaultPath");
  if (!title || !multiple || !directory || !default_path) {
    request.reply.reject_with(!title       ? title.error()
                              : !multiple  ? multiple.error()
                              : !directory ? directory.error()
                                           : default_path.error());
    return;
  }
  GtkFileChooserAction action =
      save ? GTK_FILE_CHOOSER_ACTION_SAVE
           : (directory->value_or(false) ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                         : GTK_FILE_CHOOSER_ACTION_OPEN);
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title->value_or("").c_str(), parent_of(app, request), action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  bool many = !save && multiple->value_or(false);
  gtk_file_chooser_set_select_multiple(chooser, many);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  add_filters(chooser, args.value("filters"));
  if (*default_path && !(*default_path)->empty()) {
    const std::string& path = **default_path;
    if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
      gtk_file_chooser_set_current_folder(chooser, path.c_str());
    } else if (save) {
      gchar* folder = g_path_get_dirname(path.c_str());
      gchar* name = g_path_get_basename(path.c_str());
      if (g_file_test(folder, G_FILE_TEST_IS_DIR))
        gtk_file_chooser_set_current_folder(chooser, folder);
      gtk_file_chooser_set_current_name(chooser, name);
      g_free(folder);
      g_free(name);
    } else {
      gtk_file_chooser_set_filename(chooser, path.c_str());
    }
  }
  auto* pending = new PendingDialog{&app, request.reply, many, save};
  g_signal_connect(dialog, "response", G_CALLBACK(on_file_response), pending);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

std::vector<std::string> DialogService::page_start_scripts() const {
  return {kPageScript};
}

bool DialogService::handle(Application& app, const std::string& command, CommandRequest& request) {
  if (command == "message") {
    show_message(app, request);
  } else if (command == "open") {
    show_file_dialog(app, request, false);
  } else if (command == "save") {
    show_file_dialog(app, request, true);
  } else {
    return false;
  }
  return true;
}

}  // namespace framework
