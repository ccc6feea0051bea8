// Dynamic values passed between the system's code and the toolkit and table layers.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace base {

struct Colour {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

class Value {
 public:
  Value() = default;
  Value(bool v) : v_(v) {}
  Value(int v) : v_(static_cast<double>(v)) {}
  Value(long v) : v_(static_cast<double>(v)) {}
  Value(double v) : v_(v) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(Colour v) : v_(v) {}

  bool is_nil() const { return std::holds_alternative<std::monostate>(v_); }
  bool is_bool() const { return std::holds_alternative<bool>(v_); }
  bool is_number() const { return std::holds_alternative<double>(v_); }
  bool is_text() const { return std::holds_alternative<std::string>(v_); }
  bool is_colour() const { return std::holds_alternative<Colour>(v_); }

  // Lenient readers: a value of another kind reads as the kind's empty value.
  double num() const;
  bool flag() const;
  std::string text() const;
  Colour colour() const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  std::variant<std::monostate, bool, double, std::string, Colour> v_;
};

using Array = std::vector<Value>;

}  // namespace base
