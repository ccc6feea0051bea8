// The hosted web-browser control.
#pragma once

#include <functional>
#include <string>

#include "ui/controls.h"

namespace ui {

// A browser on a window: navigated to a file path or to "about:" followed by HTML, a
// document written into it, and its ready state (4 once loading has finished). Its
// context menu is off. Properties: "ReadyState", "LocationURL", "Busy", "Lost"; methods
// "Navigate" (address) and "Write" (HTML).
//
// A page that goes blank with the engine's process that drew it is lost: it is loaded
// again, up to kBrowserReloads times since it was asked for, and stays lost until such a
// load has ended. When it goes once more after the last of them, on_lost runs, told why
// in the user's words, and the page stays lost until the next navigation or document.
struct BrowserSpec {
  std::string name;
  double row = 0, col = 0, width = 300, height = 200;
  std::function<void(const std::string& why)> on_lost;
};

inline constexpr int kBrowserReloads = 3;

void define_browser(const std::string& window, const BrowserSpec& spec);
void browser_navigate(const std::string& window, const std::string& control,
                      const std::string& address);
void browser_write_document(const std::string& window, const std::string& control,
                            const std::string& html);
int browser_ready_state(const std::string& window, const std::string& control);
// Whether the page went with the process that drew it and has not been shown again.
bool browser_page_lost(const std::string& window, const std::string& control);

// Handles pending messages, waiting at most max_ms for one to arrive when there is none.
void drain_message_queue_waiting(int max_ms);

}  // namespace ui
