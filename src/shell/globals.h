// Global settings made by MAIN and read by every section for the whole run.
#pragma once

#include <string>
#include <vector>

#include "base/value.h"

namespace shell {

using base::Colour;

// One colour scheme of the owner-drawn buttons, its eleven fields in order.
struct ButtonScheme {
  int key = 0;
  int fill = 0;  // 1 vertical, 2 mirrored vertical, 3 horizontal, 4 mirrored horizontal
  Colour nfrom, nto, hfrom, hto;
  Colour ntext, htext;
  int border = 0;  // 0 none, 1 rectangle, 2 rounded rectangle
  Colour nborder, hborder;
};

// Binds one button (window name followed by control name) to a scheme and a hot picture.
struct ButtonSkin {
  std::string button;
  int scheme = 0;
  std::string hotpicture;
};

extern std::string CNAMEAPP;
extern std::string CCOPY;
extern std::string PATHAPP;
extern std::string PATHSTD;
extern std::string PATHEXERC;
extern std::string PATHTMP;
extern Colour CLRTIT;
extern Colour CLRWIN;
extern std::vector<Colour> ACLR;
extern std::vector<ButtonScheme> AOBCLR;
extern std::vector<ButtonSkin> AOBUTTON;
extern int NHWIN;

// The colours (CLRTIT, CLRWIN, ACLR), the start window's button scheme and the button
// painter that MAIN sets for the whole run; also what the tests and benchmarks that open
// a section without the start window set.
void set_run_look();

// The schemes that several sections share.
ButtonScheme start_scheme();
ButtonScheme section_scheme();

}  // namespace shell
