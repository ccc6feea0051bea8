/*
 * Keeps a stack of live Variable objects for each lower-cased name: construction pushes,
 * destruction erases, and lookup, reading and assignment all act on the top of the stack, which is
 * the newest declaration still alive.
 */
#include "ui/variables.h"

#include <unordered_map>
#include <vector>

#include "base/text.h"

namespace ui {

namespace {

std::unordered_map<std::string, std::vector<Variable*>>& scopes() {
  static std::unordered_map<std::string, std::vector<Variable*>> s;
  return s;
}

Variable* visible(const std::string& name) {
  auto it = scopes().find(base::lower(name));
  return it == scopes().end() || it->second.empty() ? nullptr : it->second.back();
}

}  // namespace

Variable::Variable(std::string name, base::Value initial)
    : name_(std::move(name)), value_(std::move(initial)) {
  scopes()[base::lower(name_)].push_back(this);
}

Variable::~Variable() {
  auto& stack = scopes()[base::lower(name_)];
  // Erases by address instead of popping, so variables that end out of declaration order leave the
  // rest of the stack intact.
  std::erase(stack, this);
}

bool variable_exists(const std::string& name) {
  return visible(name) != nullptr;
}

base::Value variable(const std::string& name) {
  Variable* v = visible(name);
  return v ? v->value() : base::Value();
}

bool assign_variable(const std::string& name, const base::Value& value) {
  Variable* v = visible(name);
  if (!v) return false;
  v->value() = value;
  return true;
}

}  // namespace ui
