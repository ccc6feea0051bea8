// The record input dialog: one row per field, the kind of each value choosing its
// control; save checks the fields through the caller's validators.
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "base/value.h"

namespace shell {

// A field's value. A heading row has none; a date is its text in the date format in
// force (empty for an empty date); a long text is the text of a memo field.
struct RecValue {
  enum class Kind { none, logical, date, number, text, memo };
  Kind kind = Kind::none;
  base::Value value;

  RecValue() = default;
  RecValue(bool v) : kind(Kind::logical), value(v) {}
  RecValue(int v) : kind(Kind::number), value(v) {}
  RecValue(double v) : kind(Kind::number), value(v) {}
  RecValue(const char* v) : kind(Kind::text), value(v) {}
  RecValue(std::string v) : kind(Kind::text), value(std::move(v)) {}
  static RecValue date(std::string text) { return {Kind::date, base::Value(std::move(text))}; }
  static RecValue memo(std::string text) { return {Kind::memo, base::Value(std::move(text))}; }
  bool absent() const { return kind == Kind::none; }
  friend bool operator==(const RecValue&, const RecValue&) = default;

 private:
  RecValue(Kind k, base::Value v) : kind(k), value(std::move(v)) {}
};

// A field's format: none, a number, a list of texts, a text, or a callback whose result
// the field's button puts into the field.
using RecFormat = std::variant<std::monostate, double, std::vector<std::string>, std::string,
                               std::function<base::Value()>>;
// A validator: false (the logical value) fails its field; anything else lets it pass.
using RecValidator = std::function<base::Value()>;

std::vector<RecValue> INPUTREC(const std::string& title, const std::vector<std::string>& captions,
                               const std::vector<RecValue>& values,
                               const std::vector<RecFormat>& formats,
                               const std::vector<RecValidator>& validators = {},
                               const std::vector<std::string>& names = {},
                               const std::vector<std::string>& messages = {}, int mode = 0,
                               const std::vector<std::string>& buttons = {});

// The save button: reads every field into result, publishes the values under names and
// runs the validators in field order; closes the dialog when none fails.
void INPUTRECOK(std::vector<RecValue>& result, const std::vector<RecValidator>& validators,
                const std::vector<std::string>& names, const std::vector<std::string>& messages);

}  // namespace shell
