/*
 * Defines the run-wide settings declared in globals.h and the scheme builders. set_run_look fills
 * the title, window and field colours, makes the start scheme the only entry of AOBCLR, empties
 * the button bindings and installs OWNBUTTONPAINT as the button painter.
 */
#include "shell/globals.h"

#include "shell/buttonpaint.h"
#include "ui/paint.h"

namespace shell {

std::string CNAMEAPP;
std::string CCOPY;
std::string PATHAPP;
std::string PATHSTD;
std::string PATHEXERC;
std::string PATHTMP;
Colour CLRTIT;
Colour CLRWIN;
std::vector<Colour> ACLR;
std::vector<ButtonScheme> AOBCLR;
std::vector<ButtonSkin> AOBUTTON;
int NHWIN = 0;

void set_run_look() {
  CLRTIT = {196, 196, 196};
  AOBUTTON.clear();
  CLRWIN = {134, 166, 166};
  ACLR = {{99, 133, 133}, {132, 164, 164}, {99, 133, 133}};
  // start_scheme takes CLRTIT for its texts and normal border, so CLRTIT must be set first.
  AOBCLR = {start_scheme()};
  ui::set_button_painter([](ui::DrawRequest& req) { return OWNBUTTONPAINT(req); });
}

ButtonScheme start_scheme() {
  Colour from{72, 98, 98}, to{99, 133, 133};
  return {0, 3, from, to, from, to, CLRTIT, CLRTIT, 2, CLRTIT, {255, 255, 255}};
}

ButtonScheme section_scheme() {
  Colour flat{99, 133, 133};
  // These fallbacks let the scheme be built while ACLR holds fewer than three colours.
  Colour border = ACLR.size() > 1 ? ACLR[1] : Colour{132, 164, 164};
  Colour hotborder = ACLR.size() > 2 ? ACLR[2] : Colour{99, 133, 133};
  return {0,         4, flat,   flat,     flat, {132, 164, 164}, {255, 255, 255},
          {0, 0, 0}, 0, border, hotborder};
}

}  // namespace shell
