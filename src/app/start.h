// Start-up, the start window, section entry and exit.
#pragma once

void MAIN();
void STARTRAZDEL(int section);
void RELEASEAPP();
