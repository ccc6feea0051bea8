/*
 * Defines the radar exercise's shared globals with their start values, and radar_state puts every
 * one of them back to those values while recording the exercise and trainee names. The scope and
 * the own-ship panel read and write these globals directly. AMAN holds the clock, course, speed
 * and the target fields reached through target_element, AV the telegraph table, and NDAL, R and M
 * the range scaling.
 */
#include "radar/state.h"

namespace radar {

std::string IDEXES;
std::string CFIO;
bool LSTART = false;
int NSECEXERS = 0;
base::Array AMAN;
std::vector<bool> ALCEL;
std::vector<base::Array> AEXES;
std::string FILEMANEVR;
double NDAL = 12;
double R = 340;
// Pixels per range unit, R / NDAL, about 28.3 at the starting range of 12.
double M = 340.0 / 12;
double ROWCENT = 380, COLCENT = 410;
double ROWCENTR = 380, COLCENTR = 410;
int HWCEL = 2;
std::vector<std::string> AORIENT;
std::string CORIENT;
double OLDCURS = 0;
bool LEXO = false;
bool LNKD = false;
bool LZONEALARM = false;
int NZAXVAT = 0;
std::vector<double> AEBLVRM{45, 2};
bool LEBL = false, LVRM = false;
std::string CIMGDU;
double NINCRDU = 0;
double NANT = 0;
std::vector<base::Array> AV;
int VALTEL = 1;
bool LAVTO = true;
bool LSETCURS = false;
bool LSETCURS1 = false;
bool LSETV = false;
std::string MAIHANDLE;

void radar_state(const std::string& exercise, const std::string& trainee) {
  IDEXES = exercise;
  CFIO = trainee;
  LSTART = false;
  NSECEXERS = 0;
  // Entry 0 is the clock text, entry 1 the course and entry 2 the speed.
  AMAN.assign(43, base::Value(0.0));
  AMAN[0] = base::Value("00:00:00");
  ALCEL.assign(5, false);
  AEXES.clear();
  FILEMANEVR.clear();
  NDAL = 12;
  R = 340;
  M = R / NDAL;
  ROWCENT = 380;
  COLCENT = 410;
  ROWCENTR = 380;
  COLCENTR = 410;
  HWCEL = 2;
  AORIENT = {"North", "Course", "Head"};
  CORIENT = "North";
  OLDCURS = 0;
  LEXO = false;
  LNKD = false;
  LZONEALARM = false;
  NZAXVAT = 0;
  AEBLVRM = {45, 2};
  LEBL = false;
  LVRM = false;
  CIMGDU.clear();
  NINCRDU = 0;
  NANT = 0;
  AV.clear();  // the telegraph table's rows are set by the own-ship panel
  VALTEL = 1;
  LAVTO = true;
  LSETCURS = false;
  LSETCURS1 = false;
  LSETV = false;
  MAIHANDLE.clear();
}

// shell::target_field numbers AMAN entries from 1, hence the minus one.
base::Value& target_element(int k, shell::TargetField f) {
  return AMAN[static_cast<std::size_t>(shell::target_field(k, f) - 1)];
}

}  // namespace radar
