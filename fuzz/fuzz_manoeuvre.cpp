// Loading a manoeuvre log of any bytes as the analysis does: rows of 45 values and the
// exercise title, or a refusal that names the file.
#include <cstdint>
#include <string>

#include "analysis/analysis.h"
#include "tables/storage.h"
#include "tables/table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = "mem:fuzz.mvr";
  tables::create_storage(name)->write(0,
                                      std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    const ManoeuvreLog log = read_manoeuvre_log(name);
    for (const base::Array& row : log.rows)
      if (row.size() != 45) __builtin_trap();
  } catch (const tables::Error&) {
    // Refused with a message naming the file: what a damaged log should get.
  }
  tables::drop_table(name);
  return 0;
}
