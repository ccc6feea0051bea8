// The test units run in the locale that their environment names, as the program does on
// a user's desktop: the suite's Russian pass must really have the decimal comma.
#pragma once

#include <langinfo.h>
#include <locale.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace testlocale {

// A variable of the locale's, empty when unset: the C library passes over an empty one.
inline std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The locale that the environment names for numbers, found as the C library finds it.
inline std::string named_numeric_locale() {
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"})
    if (std::string value = variable(name); !value.empty()) return value;
  return "C";
}

// Takes the process' locale from the environment first, as the application object does.
// A locale that the machine lacks would leave the unit in C under a name that claims
// otherwise, so the unit ends at once, saying why.
inline void take_environment_locale() {
  if (std::setlocale(LC_ALL, "")) return;
  std::fprintf(stderr,
               "The environment names a locale that cannot be set (LC_ALL=\"%s\", LANG=\"%s\"), "
               "so this unit would run in C: `locale -a` lists the machine's locales, and "
               "`localedef -i ru_RU -f UTF-8 ru_RU.UTF-8` makes the users' one.\n",
               variable("LC_ALL").c_str(), variable("LANG").c_str());
  std::exit(1);
}

// Empty when the process writes numbers as the locale that its environment names does;
// else what differs.
inline std::string numeric_locale_fault() {
  const std::string named = named_numeric_locale();
  const std::string in_use = std::setlocale(LC_NUMERIC, nullptr);
  if (in_use != named) return "numbers follow " + in_use + ", the environment names " + named;
  locale_t own = ::newlocale(LC_NUMERIC_MASK, named.c_str(), nullptr);
  if (!own) return named + " cannot be made";
  const std::string expected = ::nl_langinfo_l(RADIXCHAR, own);
  ::freelocale(own);
  const std::string point = std::localeconv()->decimal_point;
  if (point != expected)
    return "the decimal point is \"" + point + "\", that of " + named + " is \"" + expected + "\"";
  return {};
}

}  // namespace testlocale
