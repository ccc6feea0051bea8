/*
 * Section state with its initial values, and analysis_state, which puts every one of them back and
 * sizes the plan from the screen.
 */
#include "analysis/state.h"

#include "ui/window.h"

namespace analysis {

int NMAINWIDTH = 1024, NMAINHEIGHT = 748;
std::vector<double> ARCCENT{400, 400};
std::vector<double> AMAS{20, 15, 10, 6, 4, 3, 1};
int NMAS = 1;
double R = 400;
double M = 20;
Colour BCLR{255, 255, 230};
std::vector<Colour> ACLRC{{200, 0, 0}, {0, 120, 0}, {0, 0, 200}, {200, 0, 200}, {0, 180, 100}};
std::vector<bool> ALCEL(5, false);
int NSPEED = 3;
int NTIME = 0;
int IARR = 1;
int HWCEL = 4;
bool LSTART = false;
bool LAVT = true;
bool LSHOWLINE = false;
std::vector<base::Array> ADIRSTD;
std::vector<std::string> ASTD;
std::vector<base::Array> AMANEVR;
std::string EXERNAME;

void analysis_state() {
  const ui::Size screen = ui::screen_size();
  NMAINWIDTH = screen.width;
  // The plan is 20 pixels shorter than the screen.
  NMAINHEIGHT = screen.height - 20;
  // Screens wider than 1024 get the fixed 1024 by 748 plan, whatever their height.
  if (NMAINWIDTH > 1024) {
    NMAINWIDTH = 1024;
    NMAINHEIGHT = 748;
  }
  ARCCENT = {400, 400};
  AMAS = {20, 15, 10, 6, 4, 3, 1};
  NMAS = 1;
  R = 400;
  // M starts at 400 / 20 = 20 pixels per mile, which is scale step 1.
  M = R / AMAS[0];
  BCLR = {255, 255, 230};
  ACLRC = {{200, 0, 0}, {0, 120, 0}, {0, 0, 200}, {200, 0, 200}, {0, 180, 100}};
  ALCEL.assign(5, false);
  NSPEED = 3;
  NTIME = 0;
  IARR = 1;
  HWCEL = 4;
  LSTART = false;
  LAVT = true;
  LSHOWLINE = false;
  ADIRSTD.clear();
  ASTD.clear();
  AMANEVR.clear();
  EXERNAME.clear();
}

}  // namespace analysis
