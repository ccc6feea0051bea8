// Entries of the sections, each running its own window until that window closes.
#pragma once

void LOADDATA();   // radar simulator: exercise selection
void ANALIZMAN();  // manoeuvring analysis
void PLANSHET();   // manoeuvring board
void TESTER();     // express testing
