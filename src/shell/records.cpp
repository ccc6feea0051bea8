#include "shell/records.h"

#include "tables/table.h"

namespace shell {

base::Array REC2ARRAY(const std::string& alias) {
  const tables::Table& table = tables::area(alias);
  base::Array record;
  record.reserve(static_cast<std::size_t>(table.field_count()));
  for (int i = 1; i <= table.field_count(); ++i) record.push_back(table.get(i));
  return record;
}

void ARRAY2REC(const std::string& alias, const base::Array& record) {
  tables::Table& table = tables::area(alias);
  for (std::size_t i = 0; i < record.size(); ++i) table.put(static_cast<int>(i) + 1, record[i]);
  // A log record must survive a crash of the run that wrote it.
  table.commit();
}

}  // namespace shell
