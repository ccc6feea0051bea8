// Qt Test's comparisons of the program's own texts: a failed QCOMPARE of std::string, or
// of a list of them, prints both sides as they are (UTF-8), not just the expressions.
#pragma once

#include <QTest>

#include <cstring>
#include <string>
#include <vector>

namespace QTest {

template <>
inline char* toString(const std::string& text) {
  return qstrdup(("\"" + text + "\"").c_str());
}

template <>
inline char* toString(const std::vector<std::string>& texts) {
  std::string all = "{";
  for (std::size_t i = 0; i < texts.size(); ++i) all += (i ? ", \"" : "\"") + texts[i] + "\"";
  return qstrdup((all + "}").c_str());
}

}  // namespace QTest
