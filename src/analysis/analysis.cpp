#include "shell/sections.h"

// The section is not in this build yet: its entry returns at once.
void ANALIZMAN() {}
