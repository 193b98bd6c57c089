#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/json/json_value.h"
#include "framework/result.h"

namespace framework {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// A monitor in physical pixels.
struct MonitorInfo {
  std::optional<std::string> name;
  double scale_factor = 1;
  PixelRect bounds;
  PixelRect work_area;
};

// {name, scaleFactor, position: {x, y}, size: {width, height}, workArea: {position, size}}
json::Value monitor_to_json(const MonitorInfo& monitor);
json::Value monitor_to_json(const std::optional<MonitorInfo>& monitor);
// Reads a list in the same shape (tests inject monitor layouts this way).
Result<std::vector<MonitorInfo>> monitors_from_json(const json::Value& list);

std::optional<MonitorInfo> monitor_at_point(const std::vector<MonitorInfo>& monitors, int x, int y);
// The monitor that holds most of the rectangle, else the one nearest to its centre.
std::optional<MonitorInfo> monitor_for_rect(const std::vector<MonitorInfo>& monitors, const PixelRect& rect);

}  // namespace framework
