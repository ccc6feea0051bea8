// The EBL and VRM knobs, worked through the program-wide event function.
#include <cmath>

#include "base/text.h"
#include "radar/radar.h"
#include "radar/state.h"
#include "ui/system.h"
#include "ui/window.h"

namespace radar {

namespace {

double geometry_of(const char* image, const char* property) {
  return ui::get_property("WinMain", image, property).num();
}

// A press on one knob: the picture turned and the repeat started, no step yet.
bool press_knob(const char* image, double col, double step) {
  double left = geometry_of(image, "Col"), width = geometry_of(image, "Width");
  if (!(col > left && col < left + width)) return false;
  bool right = col >= left + width / 2;
  ui::set_property("WinMain", image, "Picture", right ? "RU_R" : "RU_L");
  NINCRDU = right ? step : -step;
  CIMGDU = image;
  ui::set_property("WinMain", "tmrDU", "Enabled", true);
  return true;
}

}  // namespace

// The program's windows draw no system caption: with title there is no caption height
// to take off the row.
base::Array DISPLAYCOORDS(const std::string& window, [[maybe_unused]] bool withtitle) {
  ui::Point p = ui::cursor_position();
  ui::Size frame = ui::frame_size();
  double row = p.row - ui::get_property(window, "", "Row").num() - frame.height;
  double col = p.col - ui::get_property(window, "", "Col").num() - frame.width;
  return {row, col};
}

int MYEVENTS(const std::string& window, int message, long long wparam, long long lparam) {
  if ((message == ui::kLeftButtonDown || message == ui::kLeftButtonUp) && window == "WinMain" &&
      ui::window_exists("WinMain")) {
    base::Array at = DISPLAYCOORDS(window);
    double row = at[0].num(), col = at[1].num();
    if (message == ui::kLeftButtonDown) {
      // Both knobs share the band of the EBL knob.
      double top = geometry_of("imgEBL", "Row"), height = geometry_of("imgEBL", "Height");
      if (row > top && row < top + height) {
        if (!press_knob("imgEBL", col, 0.5)) press_knob("imgVRM", col, 1);
      }
    } else {
      if (CIMGDU == "imgEBL" || CIMGDU == "imgVRM")
        ui::set_property("WinMain", CIMGDU, "Picture", "RU_C");
      ui::set_property("WinMain", "tmrDU", "Enabled", false);
    }
  }
  return ui::default_event_function(window, message, wparam, lparam);
}

void TIMERDU(const std::string& knob, double step) {
  if (knob == "imgEBL" && LEBL) {
    ebl_line(AEBLVRM[0], ACLRRAD);
    double bearing = AEBLVRM[0] + step;
    if (bearing == 360) bearing = 0;
    if (bearing == -0.5) bearing = 359;
    AEBLVRM[0] = bearing;
    ebl_line(bearing, ACLRLINE);
    REFRESHRADAR();
  } else if (knob == "imgVRM" && LVRM) {
    vrm_ring(AEBLVRM[1], ACLRRAD);
    double range = AEBLVRM[1] + step / 10;
    if (range >= NDAL - 1e-9) range = 0;
    if (range < -1e-9) range = 0.1;
    if (std::abs(range) < 1e-9) range = 0;
    AEBLVRM[1] = range;
    vrm_ring(range, ACLRLINE);
    ui::set_property("WinMain", "lblVRM", "Caption", "VRM " + base::number_to_text(range, 4, 1));
    REFRESHRADAR();
  }
}

}  // namespace radar
