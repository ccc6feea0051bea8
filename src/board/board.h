// The manoeuvring board: its state, created afresh by PLANSHET on every entry, and the
// two calculations that the window's buttons run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/value.h"

namespace board {

struct BoardPoint {
  double row = 0, col = 0;
};
struct RelativeMotion {
  double course = 0, speed = 0;
};
struct TargetMotion {
  double course = 0, speed = 0;
};
struct TrackSample {
  int t = 0;  // seconds from the start of the track
  int d = 0;  // whole pixels from the board centre
  double row = 0, col = 0;
};
struct CpaResult {
  int t = 0;        // seconds from the start of the track
  double dist = 0;  // miles, to 0.1
};

extern double DMAXPL;  // board radius in miles
extern double ROWCENTPL, COLCENTPL;
extern double MPL;  // pixels per mile
extern std::optional<RelativeMotion> AOTNPL, AOTNPL2;
extern std::optional<TargetMotion> ACELPL;
extern std::optional<CpaResult> ADKR;
extern std::vector<TrackSample> ADKRO;
extern double DKR;
extern double KN;
extern double DCOL, DROW;
extern base::Colour CLRTXT;
extern BoardPoint T1, T2, TM;

// The section's entry: the board window, run until it closes.
void PLANSHET();

// Sets the board state to its values at entry.
void reset_board_state();

void CLEARPL();
void CLOSEPLANSH();
std::string SEC2TIME5(long long seconds);

bool RASPC();
RelativeMotion CVOTN();
std::optional<CpaResult> RASDKR(int kind);
TargetMotion TREUGOBR();
RelativeMotion RASM();

}  // namespace board
