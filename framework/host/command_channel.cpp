// The command channel between pages and native code: the start script that hands each page its
// invoke key, the message handler, the access decision, and dispatch to modules and services.

#include <jsc/jsc.h>

#include <cstdio>

#include "framework/core/access_policy.h"
#include "framework/host/application_parts.h"

namespace framework {
namespace {

constexpr const char* kHandlerName = "framework";
// Larger argument texts are refused rather than parsed (title-card images are a few MB each).
constexpr std::size_t kMaxPayloadBytes = 256u * 1024u * 1024u;

std::string js_string_literal(const std::string& text) {
  return json::write(json::Value(text));
}

// Keeps the page's reply handle and its script context alive until the answer is given, and lets
// go of them on the main thread whichever thread drops the last copy.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  ~PendingReply() {
    auto* refs = new std::pair<WebKitScriptMessageReply*, JSCContext*>(reply, context);
    g_idle_add(
        [](gpointer data) -> gboolean {
          auto* pair = static_cast<std::pair<WebKitScriptMessageReply*, JSCContext*>*>(data);
          webkit_script_message_reply_unref(pair->first);
          g_object_unref(pair->second);
          delete pair;
          return G_SOURCE_REMOVE;
        },
        refs);
  }
};

Reply make_reply(ApplicationParts& parts, WebKitScriptMessageReply* reply, JSCContext* context) {
  auto pending = std::make_shared<PendingReply>(reply, context);
  Application* app = parts.app;
  return Reply([app, pending](bool ok, json::Value value) {
    json::Value envelope = ok ? json::Value::object({{"ok", true}, {"value", std::move(value)}})
                              : json::Value::object({{"ok", false}, {"error", std::move(value)}});
    std::string text = json::write(envelope);
    app->post_to_main([pending, text = std::move(text)] {
      JSCValue* answer = jsc_value_new_string(pending->context, text.c_str());
      webkit_script_message_reply_return_value(pending->reply, answer);
      g_object_unref(answer);
    });
  });
}

std::string property_string(JSCValue* object, const char* name, bool* present) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::string out;
  *present = value && jsc_value_is_string(value);
  if (*present) {
    char* text = jsc_value_to_string(value);
    out = text ? text : "";
    g_free(text);
  }
  if (value) g_object_unref(value);
  return out;
}

// The conversion to UTF-8 cuts a text at a lone surrogate ("app_info" + U+DC00 would read as
// "app_info"), so the texts are checked while they are still UTF-16.
bool texts_are_well_formed(JSCValue* message) {
  static constexpr const char* kCheck = R"JS((function (message) {
  function wellFormed(text) {
    for (let i = 0; i < text.length; i++) {
      const unit = text.charCodeAt(i);
      if (unit >= 0xd800 && unit <= 0xdbff) {
        const next = text.charCodeAt(i + 1);
        if (!(next >= 0xdc00 && next <= 0xdfff)) return false;
        i++;
      } else if (unit >= 0xdc00 && unit <= 0xdfff) {
        return false;
      }
    }
    return true;
  }
  return ["key", "cmd", "payload"].every((name) => typeof message[name] !== "string" || wellFormed(message[name]));
}))JS";
  JSCContext* context = jsc_value_get_context(message);
  JSCValue* check = jsc_context_evaluate(context, kCheck, -1);
  bool ok = false;
  if (check && jsc_value_is_function(check)) {
    JSCValue* answer = jsc_value_function_call(check, JSC_TYPE_VALUE, message, G_TYPE_NONE);
    ok = answer && jsc_value_is_boolean(answer) && jsc_value_to_boolean(answer);
    if (answer) g_object_unref(answer);
  }
  if (check) g_object_unref(check);
  // A failed check leaves no exception behind for the next message.
  jsc_context_clear_exception(context);
  return ok;
}

bool property_true(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  bool yes = value && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
  if (value) g_object_unref(value);
  return yes;
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* message,
                           WebKitScriptMessageReply* reply, gpointer data) {
  auto* context = static_cast<std::pair<ApplicationParts*, std::string>*>(data);
  ApplicationParts& parts = *context->first;
  const std::string& label = context->second;
  HostWindow* window = parts.app->find_window(label);
  if (!window || !jsc_value_is_object(message)) return TRUE;

  bool has_key = false;
  std::string key = property_string(message, "key", &has_key);
  // A message without this run's invoke key is dropped unanswered.
  if (!has_key || key != parts.invoke_key) return TRUE;

  IncomingMessage incoming;
  incoming.window = label;
  const char* uri = webkit_web_view_get_uri(window->web_view());
  incoming.page_uri = uri ? uri : "";
  incoming.reply = make_reply(parts, reply, jsc_value_get_context(message));
  if (!texts_are_well_formed(message)) {
    incoming.reply.reject_with("invalid command message: texts must be well-formed UTF-16");
    return TRUE;
  }
  bool has_command = false;
  incoming.command = property_string(message, "cmd", &has_command);
  if (!has_command) {
    incoming.reply.reject_with("invalid command message: `cmd` must be a string");
    return TRUE;
  }
  JSCValue* payload = jsc_value_object_get_property(message, "payload");
  if (payload && jsc_value_is_string(payload)) {
    char* text = jsc_value_to_string(payload);
    incoming.payload = text ? text : "";
    g_free(text);
  } else {
    incoming.payload = "{}";
  }
  if (payload) g_object_unref(payload);
  incoming.bytes = property_true(message, "bytes");
  parts.receive(std::move(incoming));
  return TRUE;
}

// The page is the program's own only when the web view shows a page of the page protocol.
CallerOrigin caller_origin(const ApplicationParts& parts, const std::string& page_uri) {
  const std::string& origin = parts.page_origin;
  if (page_uri == origin || page_uri.starts_with(origin + "/")) return CallerOrigin::local();
  return CallerOrigin::remote(page_uri);
}

Result<CommandPayload> read_payload(const IncomingMessage& message) {
  if (message.payload.size() > kMaxPayloadBytes) {
    return std::unexpected("command " + message.command + " arguments are too large (" +
                           std::to_string(message.payload.size()) + " bytes)");
  }
  if (message.bytes) {
    gsize length = 0;
    guchar* decoded = g_base64_decode(message.payload.c_str(), &length);
    std::vector<std::uint8_t> bytes(decoded, decoded + length);
    g_free(decoded);
    return CommandPayload(std::move(bytes));
  }
  auto value = json::parse(message.payload);
  if (!value)
    return std::unexpected("command " + message.command +
                           " arguments are not valid JSON: " + value.error());
  return CommandPayload(std::move(*value));
}

}  // namespace

std::string ApplicationParts::start_script(const std::string& label) const {
  std::string script = R"JS((() => {
  if (window.__FRAMEWORK_IPC__) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.framework;
  if (!channel) return;
  const callbacks = new Map();
  let nextCallback = 1;
  const ipc = {
    key: KEY,
    label: LABEL,
    automation: AUTOMATION,
    post: (message) => channel.postMessage(message),
    register(callback) {
      const id = nextCallback++;
      callbacks.set(id, callback);
      return id;
    },
    unregister(id) {
      callbacks.delete(id);
    },
    deliver(id, payload) {
      const callback = callbacks.get(id);
      if (!callback) return;
      try {
        callback(payload);
      } catch (error) {
        console.error(error);
      }
    },
  };
  Object.defineProperty(window, "__FRAMEWORK_IPC__", { value: Object.freeze(ipc), enumerable: false });
})();
)JS";
  auto replace = [&](const std::string& name, const std::string& value) {
    script.replace(script.find(name), name.size(), value);
  };
  replace("KEY", js_string_literal(invoke_key));
  replace("LABEL", js_string_literal(label));
  replace("AUTOMATION", settings.automation ? "true" : "false");
  return script;
}

WebKitUserContentManager* create_content_manager(ApplicationParts& parts,
                                                 const std::string& label) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  std::vector<std::string> scripts{parts.start_script(label)};
  for (const auto& service : parts.services) {
    for (std::string& script : service->page_start_scripts()) scripts.push_back(std::move(script));
  }
  // The invoke key goes to the program's own top-level pages alone.
  const std::string own_pages = parts.page_origin + "/*";
  const gchar* const allow_list[] = {own_pages.c_str(), nullptr};
  for (const std::string& source : scripts) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandlerName,
                                                                         nullptr);
  auto* data = new std::pair<ApplicationParts*, std::string>(&parts, label);
  g_signal_connect_data(
      content, (std::string("script-message-with-reply-received::") + kHandlerName).c_str(),
      G_CALLBACK(on_script_message), data,
      [](gpointer d, GClosure*) {
        delete static_cast<std::pair<ApplicationParts*, std::string>*>(d);
      },
      GConnectFlags(0));
  return content;
}

void ApplicationParts::receive(IncomingMessage message) {
  if (exclusive) {
    waiting_messages.push_back(std::move(message));
    return;
  }
  dispatch(std::move(message));
}

void ApplicationParts::dispatch(IncomingMessage message) {
  try {
    CallerOrigin origin = caller_origin(*this, message.page_uri);
    auto decision =
        context.access_policy.decide(message.command, message.window, message.window, origin);
    if (decision.verdict == AccessPolicy::Verdict::refused) {
      message.reply.reject_with(refused_by_acl_message(message.command));
      return;
    }
    auto payload = read_payload(message);
    if (!payload) {
      message.reply.reject_with(payload.error());
      return;
    }
    CommandRequest request{message.command, std::move(*payload), message.window, message.reply};
    if (decision.verdict == AccessPolicy::Verdict::own_command) {
      if (!invoke_handler(request, *app))
        message.reply.reject_with(command_not_found_message(message.command));
      return;
    }
    const std::string& module = decision.name.module;
    const std::string& command = decision.name.command;
    bool handled = false;
    if (module == "window") {
      handled = handle_window_command(*this, command, request);
    } else if (module == "webview") {
      handled = handle_webview_command(*this, command, request);
    } else if (module == "event") {
      handled = handle_event_command(*this, command, request);
    } else if (module == "app") {
      handled = handle_app_command(*this, command, request);
    } else {
      for (auto& service : services) {
        if (service->name() == module) {
          handled = service->handle(*app, command, request);
          break;
        }
      }
    }
    if (!handled) message.reply.reject_with(command_not_found_message(command));
  } catch (const std::exception& failure) {
    message.reply.reject_with("command " + message.command + " failed: " + failure.what());
  } catch (...) {
    message.reply.reject_with("command " + message.command + " failed");
  }
}

void ApplicationParts::end_exclusive() {
  exclusive = false;
  std::vector<std::string> closes;
  closes.swap(deferred_closes);
  for (const std::string& label : closes) {
    HostWindow* window = app->find_window(label);
    if (window && close_allowed(label)) window->destroy();
  }
  while (!exclusive && !waiting_messages.empty()) {
    IncomingMessage next = std::move(waiting_messages.front());
    waiting_messages.pop_front();
    dispatch(std::move(next));
  }
}

void ApplicationParts::deliver(const std::string& window_label, std::uint64_t handler,
                               const json::Value& event) {
  HostWindow* window = app->find_window(window_label);
  if (!window) return;
  std::string script = "window.__FRAMEWORK_IPC__ && window.__FRAMEWORK_IPC__.deliver(" +
                       std::to_string(handler) + ", " + json::write(event) + ");";
  webkit_web_view_evaluate_javascript(window->web_view(), script.c_str(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

}  // namespace framework
