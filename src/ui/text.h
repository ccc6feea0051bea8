// Older spelling of the text helpers, which now live in base/text.h.
#pragma once

#include "base/text.h"

namespace ui {
using base::date_text;
using base::lower;
using base::number_to_text;
using base::rtrim;
using base::seconds_to_clock;
using base::set_date_format;
using base::text_begins;
using base::text_length;
using base::text_number_value;
using base::tokens;
using base::trim;
using base::upper;
}  // namespace ui
