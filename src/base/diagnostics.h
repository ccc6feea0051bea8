// Silencing of compiler warnings that are known to be false, around the code that draws
// them; every use says why the warning is false there.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#define ORVEX_PRAGMA(x) _Pragma(#x)
#define ORVEX_GCC_FALSE_WARNING_BEGIN(warning) \
  _Pragma("GCC diagnostic push") ORVEX_PRAGMA(GCC diagnostic ignored warning)
#define ORVEX_GCC_FALSE_WARNING_END _Pragma("GCC diagnostic pop")
#else
#define ORVEX_GCC_FALSE_WARNING_BEGIN(warning)
#define ORVEX_GCC_FALSE_WARNING_END
#endif
