#include "radar/radar.h"

#include "tables/table.h"

// The radar window is not in this build yet: the run ends at once, as "Power Off" would,
// giving up the exercise tables.
void RADAR(const std::string&, const std::string&) {
  for (const char* alias : {"EXES", "EXESCEL"})
    if (tables::used(alias)) tables::close(alias);
  tables::drop_table("mem:EXES");
  tables::drop_table("mem:EXESCEL");
}
