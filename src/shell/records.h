// Copies between the current record of an open table and a record array.
#pragma once

#include <string>

#include "base/value.h"

namespace shell {

// The current record of the table under the alias, one element per field in field
// order: texts at their full width, numbers as numbers. Neither the selected work area
// nor the record pointer changes.
base::Array REC2ARRAY(const std::string& alias);

// Stores element i of the array in field i of the current record, for as many
// elements as the array holds; the fields after them keep their values. The record is
// written to the file before returning.
void ARRAY2REC(const std::string& alias, const base::Array& record);

}  // namespace shell
