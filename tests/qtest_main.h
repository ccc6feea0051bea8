// The main of every Qt Test unit: QTEST_MAIN's, with the environment's locale taken and
// checked around the application object, which sets the locale again itself.
#pragma once

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <string>

#include "test_locale.h"

namespace testlocale {

template <class TestObject>
int run_qt_unit(int argc, char** argv) {
  take_environment_locale();
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  if (const std::string fault = numeric_locale_fault(); !fault.empty()) {
    std::fprintf(stderr, "The unit does not run in its environment's locale: %s\n", fault.c_str());
    return 1;
  }
  TestObject test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace testlocale

#define ORVEX_QTEST_MAIN(TestObject)                        \
  int main(int argc, char** argv) {                         \
    return testlocale::run_qt_unit<TestObject>(argc, argv); \
  }
