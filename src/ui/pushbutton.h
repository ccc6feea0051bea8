// The plain push button: a caption in a font, an action on click.
#pragma once

#include <string>

#include "ui/controls.h"

namespace ui {

struct PushButtonSpec {
  std::string name;
  double row = 0, col = 0, width = 75, height = 23;
  std::string caption;
  Font font;
  Action on_click;
};

// Properties: "Caption", "Enabled", "Visible" and the geometry.
void define_push_button(const std::string& window, const PushButtonSpec& spec);

}  // namespace ui
