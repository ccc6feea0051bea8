// The manoeuvring analysis' routines.
#pragma once

#include <string>
#include <vector>

#include "base/value.h"

namespace analysis {

// The section's entry: the analysis window, run until it closes.
void ANALIZMAN();

// Analysis window, log list, loading and deletion.
void INITCONTROL();
void OPENMAN(const std::string& name);
void DELMANEVR();
void RELEASEANAL();

// True-motion tracks and replay.
void CREATEGRIDLINE();
void LINEKURSA();
void STARTA();
void TIMERPLAN();
void MOVESHIP(int record);
void VISIBLCEL(bool show);
void CLICKAUTO();
void MOVEHAND(int step);
void ZOOM(int direction);
void MOVECENT(int direction);

// Target details windows.
void SHOWDETALS(int target);
void UPDATEDETAL(int target);
void RELEASEWINCEL();

// One log file read as the section loads it: its rows of 45 values and its exercise
// title. Throws tables::Error naming the file when it cannot be read as a log.
struct ManoeuvreLog {
  std::vector<base::Array> rows;
  std::string title;
};
ManoeuvreLog read_manoeuvre_log(const std::string& path);

// The true-motion tracks of loaded rows, dead-reckoned from the start point {row,
// column} at scale pixels per mile and drawn as stored lines on the window: the own
// ship's initial-course line, its start dot, then every record's segment of the own
// ship and of each present target in its colour. Each row's track points replace its
// elements 44 and 45 (own ship) and target k's row and column (shell::target_field).
void reckon_tracks(std::vector<base::Array>& rows, const std::vector<bool>& present,
                   const std::vector<double>& start, double scale,
                   const std::vector<base::Colour>& colours, const std::string& window);

// The list line of one log file: its name and its modification time.
std::string list_line(const std::string& name, long long mtime);

}  // namespace analysis
