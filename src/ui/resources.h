// Resources compiled into the executable, or held in a resource bundle file.
#pragma once

#include <optional>
#include <string>

namespace ui {

enum class ResourceStatus {
  ok,
  bundle_not_loaded,  // the bundle file named as module cannot be loaded
  not_found,          // no resource of that type and name
  no_data,
  empty,
  unreadable,  // its stored data cannot be unpacked
};

struct Resource {
  ResourceStatus status = ResourceStatus::not_found;
  std::string bytes;
};

// The resource ":/TYPE/NAME" of the executable, or of the bundle file module alone.
Resource read_resource(const std::optional<std::string>& module, const std::string& type,
                       const std::string& name);

}  // namespace ui
