// Older spelling of the program's values, which now live in base/value.h.
#pragma once

#include "base/value.h"

namespace ui {
using base::Array;
using base::Colour;
using base::Value;
}  // namespace ui
