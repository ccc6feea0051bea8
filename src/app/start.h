// Start-up, the start window, section entry and exit.
#pragma once

namespace app {

void MAIN();
void STARTRAZDEL(int section);
void RELEASEAPP();

}  // namespace app
