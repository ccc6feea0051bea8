// The shell's own message box with a choice of caption bar, and the about box.
#pragma once

#include <string>
#include <vector>

namespace shell {

// Mode 0: the window system's caption bar; any other mode: the program's own title
// strip and a frame. Returns 1 when the first of two named buttons closed the box, else 2.
int MSGMY(const std::string& title, const std::string& text,
          const std::vector<std::string>& buttons = {}, int mode = 0);

// The program's name, version, one or two links and a notice line.
void MYABOUT(const std::string& name, const std::string& version,
             const std::vector<std::string>& links, const std::string& notice);

}  // namespace shell
