#include "framework/core/monitor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace framework {
namespace {

json::Value position(const PixelRect& r) { return json::Value::object({{"x", r.x}, {"y", r.y}}); }
json::Value size(const PixelRect& r) { return json::Value::object({{"width", r.width}, {"height", r.height}}); }

Result<int> read_int(const json::Value& object, std::string_view key) {
  const json::Value* value = object.find(key);
  if (!value || !value->is_number()) return std::unexpected("monitor field `" + std::string(key) + "` must be a number");
  return static_cast<int>(std::lround(value->as_double()));
}

Result<PixelRect> read_rect(const json::Value& position_and_size) {
  const json::Value* p = position_and_size.find("position");
  const json::Value* s = position_and_size.find("size");
  if (!p || !s) return std::unexpected(std::string("monitor rectangles need `position` and `size`"));
  auto x = read_int(*p, "x");
  auto y = read_int(*p, "y");
  auto w = read_int(*s, "width");
  auto h = read_int(*s, "height");
  if (!x || !y || !w || !h) return std::unexpected(std::string("monitor rectangle is malformed"));
  return PixelRect{*x, *y, *w, *h};
}

}  // namespace

json::Value monitor_to_json(const MonitorInfo& m) {
  return json::Value::object({
      {"name", m.name ? json::Value(*m.name) : json::Value()},
      {"scaleFactor", m.scale_factor},
      {"position", position(m.bounds)},
      {"size", size(m.bounds)},
      {"workArea", json::Value::object({{"position", position(m.work_area)}, {"size", size(m.work_area)}})},
  });
}

json::Value monitor_to_json(const std::optional<MonitorInfo>& monitor) {
  return monitor ? monitor_to_json(*monitor) : json::Value();
}

Result<std::vector<MonitorInfo>> monitors_from_json(const json::Value& list) {
  if (!list.is_array()) return std::unexpected(std::string("a monitor list must be an array"));
  std::vector<MonitorInfo> monitors;
  for (const json::Value& item : list.as_array()) {
    MonitorInfo m;
    if (const json::Value* name = item.find("name"); name && name->is_string()) m.name = name->as_string();
    if (const json::Value* scale = item.find("scaleFactor"); scale && scale->is_number()) m.scale_factor = scale->as_double();
    auto bounds = read_rect(item);
    if (!bounds) return std::unexpected(bounds.error());
    m.bounds = *bounds;
    m.work_area = m.bounds;
    if (const json::Value* work = item.find("workArea")) {
      auto area = read_rect(*work);
      if (!area) return std::unexpected(area.error());
      m.work_area = *area;
    }
    monitors.push_back(std::move(m));
  }
  return monitors;
}

std::optional<MonitorInfo> monitor_at_point(const std::vector<MonitorInfo>& monitors, int x, int y) {
  for (const MonitorInfo& m : monitors) {
    if (m.bounds.contains(x, y)) return m;
  }
  return std::nullopt;
}

std::optional<MonitorInfo> monitor_for_rect(const std::vector<MonitorInfo>& monitors, const PixelRect& rect) {
  if (monitors.empty()) return std::nullopt;
  long best_area = 0;
  const MonitorInfo* best = nullptr;
  for (const MonitorInfo& m : monitors) {
    long w = std::min(rect.x + rect.width, m.bounds.x + m.bounds.width) - std::max(rect.x, m.bounds.x);
    long h = std::min(rect.y + rect.height, m.bounds.y + m.bounds.height) - std::max(rect.y, m.bounds.y);
    if (w > 0 && h > 0 && w * h > best_area) {
      best_area = w * h;
      best = &m;
    }
  }
  if (best) return *best;
  double cx = rect.x + rect.width / 2.0;
  double cy = rect.y + rect.height / 2.0;
  double best_distance = std::numeric_limits<double>::max();
  for (const MonitorInfo& m : monitors) {
    double dx = std::max({m.bounds.x - cx, 0.0, cx - (m.bounds.x + m.bounds.width)});
    double dy = std::max({m.bounds.y - cy, 0.0, cy - (m.bounds.y + m.bounds.height)});
    double distance = dx * dx + dy * dy;
    if (distance < best_distance) {
      best_distance = distance;
      best = &m;
    }
  }
  return *best;
}

}  // namespace framework
