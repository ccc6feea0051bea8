// Opening a table file of any bytes: it opens or is refused, and an opened table reads,
// moves, writes and closes within its bytes.
#include <cstdint>
#include <string>

#include "tables/storage.h"
#include "tables/table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = "mem:fuzz.dbf", copy = "mem:copy.dbf";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  tables::create_storage(name)->write(0, bytes);
  tables::create_storage(copy)->write(0, bytes);
  try {
    auto table = tables::Table::open(name);
    int rows = 0;
    for (table->go_top(); !table->eof() && rows < 1000; table->skip(), ++rows)
      for (int i = 1; i <= table->field_count(); ++i) table->get(i);
    table->skip(-2);
    table->set_filter([](const tables::Table& t) { return !t.deleted(); });
    table->go_bottom();
    table->append_blank();
    for (int i = 1; i <= table->field_count(); ++i) {
      const auto& f = table->fields()[static_cast<std::size_t>(i - 1)];
      base::Value v = f.type == 'C' || f.type == 'D' ? base::Value("19700101")
                      : f.type == 'L'                ? base::Value(true)
                                                     : base::Value(-12.5);
      table->put(i, v);
    }
    table->close();
    tables::Table::open(name)->append_from(copy);
  } catch (const std::runtime_error&) {
    // Refused with a message: what a damaged file should get.
  }
  tables::drop_table(name);
  tables::drop_table(copy);
  return 0;
}
