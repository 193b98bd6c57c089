// The "assetsrc" element: plays local-file URLs ("asset://localhost/<percent-encoded path>") in
// the web process. The web process cannot decide what the pages may read, so the element asks
// the main process's media broker to open the file and reads the descriptor it receives.
#include <gst/base/gstbasesrc.h>
#include <gst/gst.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/local_file_request.h"
#include "framework/core/media_file_channel.h"

#ifndef PACKAGE
#define PACKAGE "framework-media"
#endif

using framework::media_broker_socket_variable;
using framework::media_broker_token_variable;

extern "C" {

struct AssetSrc {
  GstBaseSrc parent;
  gchar* uri;  // guarded by the object lock
  int fd;
  guint64 size;
};

struct AssetSrcClass {
  GstBaseSrcClass parent_class;
};

static void asset_src_uri_handler_init(gpointer iface, gpointer iface_data);

G_DEFINE_TYPE_WITH_CODE(AssetSrc, asset_src, GST_TYPE_BASE_SRC,
                        G_IMPLEMENT_INTERFACE(GST_TYPE_URI_HANDLER, asset_src_uri_handler_init))

static GstStaticPadTemplate asset_src_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);

static AssetSrc* as_asset_src(gpointer object) {
  return reinterpret_cast<AssetSrc*>(object);
}

static gboolean asset_src_start(GstBaseSrc* base) {
  AssetSrc* self = as_asset_src(base);
  GST_OBJECT_LOCK(self);
  std::string uri = self->uri ? self->uri : "";
  GST_OBJECT_UNLOCK(self);
  if (uri.empty()) {
    GST_ELEMENT_ERROR(self, RESOURCE, NOT_FOUND, ("No URI given."), (nullptr));
    return FALSE;
  }
  const char* socket_path = std::getenv(media_broker_socket_variable);
  const char* token = std::getenv(media_broker_token_variable);
  if (!socket_path || !token) {
    GST_ELEMENT_ERROR(
        self, RESOURCE, OPEN_READ, ("No media broker for %s.", uri.c_str()),
        ("%s or %s is not set", media_broker_socket_variable, media_broker_token_variable));
    return FALSE;
  }
  auto opened = framework::request_media_file(socket_path, token, uri);
  if (!opened) {
    const std::string& why = opened.error().message;
    switch (opened.error().status) {
      case framework::MediaFileStatus::refused:
        GST_ELEMENT_ERROR(self, RESOURCE, NOT_AUTHORIZED,
                          ("Access to %s is not allowed.", uri.c_str()), ("%s", why.c_str()));
        break;
      case framework::MediaFileStatus::missing:
        GST_ELEMENT_ERROR(self, RESOURCE, NOT_FOUND, ("%s was not found.", uri.c_str()),
                          ("%s", why.c_str()));
        break;
      default:
        GST_ELEMENT_ERROR(self, RESOURCE, OPEN_READ, ("Could not open %s.", uri.c_str()),
                          ("%s", why.c_str()));
        break;
    }
    return FALSE;
  }
  struct stat info {};
  if (::fstat(opened->get(), &info) != 0) {
    GST_ELEMENT_ERROR(self, RESOURCE, OPEN_READ, ("Could not open %s.", uri.c_str()),
                      GST_ERROR_SYSTEM);
    return FALSE;
  }
  self->size = static_cast<guint64>(info.st_size);
  self->fd = opened->release();
  return TRUE;
}

static gboolean asset_src_stop(GstBaseSrc* base) {
  AssetSrc* self = as_asset_src(base);
  if (self->fd >= 0) ::close(self->fd);
  self->fd = -1;
  self->size = 0;
  return TRUE;
}

static gboolean asset_src_get_size(GstBaseSrc* base, guint64* size) {
  AssetSrc* self = as_asset_src(base);
  if (self->fd < 0) return FALSE;
  *size = self->size;
  return TRUE;
}

static gboolean asset_src_is_seekable(GstBaseSrc* /*base*/) {
  return TRUE;
}

static GstFlowReturn asset_src_fill(GstBaseSrc* base, guint64 offset, guint length,
                                    GstBuffer* buffer) {
  AssetSrc* self = as_asset_src(base);
  if (offset >= self->size) return GST_FLOW_EOS;
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
    GST_ELEMENT_ERROR(self, RESOURCE, READ, (nullptr), ("Could not map the buffer"));
    return GST_FLOW_ERROR;
  }
  gsize wanted = std::min<guint64>(length, self->size - offset);
  gsize filled = 0;
  while (filled < wanted) {
    ssize_t got =
        ::pread(self->fd, map.data + filled, wanted - filled, static_cast<off_t>(offset + filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      gst_buffer_unmap(buffer, &map);
      GST_ELEMENT_ERROR(self, RESOURCE, READ, (nullptr), GST_ERROR_SYSTEM);
      return GST_FLOW_ERROR;
    }
    if (got == 0) break;
    filled += static_cast<gsize>(got);
  }
  gst_buffer_unmap(buffer, &map);
  if (filled == 0) return GST_FLOW_EOS;
  gst_buffer_resize(buffer, 0, static_cast<gssize>(filled));
  GST_BUFFER_OFFSET(buffer) = offset;
  GST_BUFFER_OFFSET_END(buffer) = offset + filled;
  return GST_FLOW_OK;
}

static void asset_src_finalize(GObject* object) {
  AssetSrc* self = as_asset_src(object);
  if (self->fd >= 0) ::close(self->fd);
  g_free(self->uri);
  G_OBJECT_CLASS(asset_src_parent_class)->finalize(object);
}

static void asset_src_class_init(AssetSrcClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = asset_src_finalize;
  GstElementClass* element_class = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(element_class, "Local-file protocol source", "Source/File",
                                        "Reads asset:// URLs through the application's broker",
                                        "framework");
  gst_element_class_add_static_pad_template(element_class, &asset_src_template);
  GstBaseSrcClass* base_class = GST_BASE_SRC_CLASS(klass);
  base_class->start = asset_src_start;
  base_class->stop = asset_src_stop;
  base_class->get_size = asset_src_get_size;
  base_class->is_seekable = asset_src_is_seekable;
  base_class->fill = asset_src_fill;
}

static void asset_src_init(AssetSrc* self) {
  self->uri = nullptr;
  self->fd = -1;
  self->size = 0;
  gst_base_src_set_format(GST_BASE_SRC(self), GST_FORMAT_BYTES);
}

static GstURIType asset_src_uri_type(GType /*type*/) {
  return GST_URI_SRC;
}

static const gchar* const* asset_src_protocols(GType /*type*/) {
  static const gchar* const protocols[] = {"asset", nullptr};
  return protocols;
}

static gchar* asset_src_get_uri(GstURIHandler* handler) {
  AssetSrc* self = as_asset_src(handler);
  GST_OBJECT_LOCK(self);
  gchar* uri = g_strdup(self->uri);
  GST_OBJECT_UNLOCK(self);
  return uri;
}

static gboolean asset_src_set_uri(GstURIHandler* handler, const gchar* uri, GError** error) {
  AssetSrc* self = as_asset_src(handler);
  if (!uri || !framework::path_from_local_file_url(uri)) {
    g_set_error(error, GST_URI_ERROR, GST_URI_ERROR_BAD_URI, "Not a local-file URL: %s",
                uri ? uri : "(none)");
    return FALSE;
  }
  GST_OBJECT_LOCK(self);
  if (GST_STATE(self) == GST_STATE_PLAYING || GST_STATE(self) == GST_STATE_PAUSED) {
    GST_OBJECT_UNLOCK(self);
    g_set_error_literal(error, GST_URI_ERROR, GST_URI_ERROR_BAD_STATE,
                        "The URI can only be changed while the element is stopped");
    return FALSE;
  }
  g_free(self->uri);
  self->uri = g_strdup(uri);
  GST_OBJECT_UNLOCK(self);
  return TRUE;
}

static void asset_src_uri_handler_init(gpointer iface, gpointer /*iface_data*/) {
  auto* uri_iface = static_cast<GstURIHandlerInterface*>(iface);
  uri_iface->get_type = asset_src_uri_type;
  uri_iface->get_protocols = asset_src_protocols;
  uri_iface->get_uri = asset_src_get_uri;
  uri_iface->set_uri = asset_src_set_uri;
}

static gboolean asset_plugin_init(GstPlugin* plugin) {
  return gst_element_register(plugin, "assetsrc", GST_RANK_PRIMARY, asset_src_get_type());
}

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, korviasset,
                  "Local-file protocol source for media playback", asset_plugin_init, "1.0",
                  "unknown", "framework", "framework")

}  // extern "C"
