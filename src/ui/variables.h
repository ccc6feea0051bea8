// Program variables by name, for routines that pass values on under names chosen at
// run time. A variable lives as long as the object that declares it: a global setting
// for the run, or a local of the function that declares it. An inner declaration of a
// name hides the outer one until it ends.
#pragma once

#include <string>

#include "base/value.h"

namespace ui {

class Variable {
 public:
  explicit Variable(std::string name, base::Value initial = {});
  ~Variable();
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;
  const std::string& name() const { return name_; }
  base::Value& value() { return value_; }
  const base::Value& value() const { return value_; }

 private:
  std::string name_;
  base::Value value_;
};

bool variable_exists(const std::string& name);
base::Value variable(const std::string& name);  // no value when none of that name is visible
// False when no variable of that name is visible.
bool assign_variable(const std::string& name, const base::Value& value);

}  // namespace ui
