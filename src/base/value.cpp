/*
 * Readers of a Value that never fail. Each returns a stored value of its own kind as is and
 * converts or falls back for the others: a text reads as its leading number, and a number reads as
 * text with up to six decimals.
 */
#include "base/value.h"

#include "base/text.h"

namespace base {

double Value::num() const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
  if (auto* s = std::get_if<std::string>(&v_)) return text_number_value(*s);
  // Nil and colour values read as 0.
  return 0;
}

bool Value::flag() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  if (auto* d = std::get_if<double>(&v_)) return *d != 0;
  // Texts never count as true, whatever they say.
  return false;
}

std::string Value::text() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  // 2.5 gives "2.5" and 3.0 gives "3", once trailing zeros and the padding are removed.
  if (auto* d = std::get_if<double>(&v_)) return trim(number_to_text(*d, 20, 6, true));
  if (auto* b = std::get_if<bool>(&v_)) return *b ? ".T." : ".F.";
  return {};
}

Colour Value::colour() const {
  if (auto* c = std::get_if<Colour>(&v_)) return *c;
  return {};
}

}  // namespace base
