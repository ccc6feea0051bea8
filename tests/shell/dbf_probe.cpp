// Test helper for the independent-reader check: writes tables through the layer, and
// prints the records of any table the layer can read as JSON.
//   dbf_probe mixed PATH      a table of every field type
//   dbf_probe log PATH N      a manoeuvre log of N records
//   dbf_probe dump PATH       [{"deleted": false, "fields": {"NAME": "...", ...}}, ...]
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "../test_locale.h"
#include "shell/logformat.h"
#include "tables/table.h"

namespace {

std::string json_text(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// With a point in any locale, as JSON has it.
std::string json_number(double v) {
  char buf[32];
  return {buf, std::to_chars(buf, buf + sizeof buf, v).ptr};
}

void mixed(const std::string& path) {
  tables::create_and_use(path,
                         {{"NAME", 'C', 10, 0},
                          {"SPEED", 'N', 5, 1},
                          {"COUNT", 'N', 4, 0},
                          {"ON", 'L', 1, 0},
                          {"DAY", 'D', 8, 0}},
                         "MIX");
  struct Row {
    const char* name;
    double speed;
    int count;
    bool on;
    const char* day;
  } rows[] = {{"Пуск «1»", 12.25, -7, true, "20240229"},
              {"plain", -0.05, 9999, false, "19991231"},
              {"", 0, 0, false, ""}};
  for (const auto& r : rows) {
    tables::append_blank();
    tables::field_put("NAME", r.name);
    tables::field_put("SPEED", r.speed);
    tables::field_put("COUNT", r.count);
    tables::field_put("ON", r.on);
    tables::field_put("DAY", r.day);
  }
  tables::append_blank();  // a deleted record, which readers skip
  tables::field_put("NAME", "deleted");
  tables::delete_record();
  tables::close("MIX");
}

void log(const std::string& path, int n) {
  tables::create_and_use(path, shell::manoeuvre_log_fields(), "MANEVR");
  for (int i = 0; i < n; ++i) {
    tables::append_blank();
    tables::field_put(1, "00:00:" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    for (int f = 2; f <= 43; ++f) tables::field_put(f, f * 1.25 + i);
  }
  tables::close("MANEVR");
}

void dump(const std::string& path) {
  auto t = tables::Table::open(path);
  std::string out = "[";
  for (t->go_top(); !t->eof(); t->skip()) {
    if (out.size() > 1) out += ",";
    out += std::string("{\"deleted\":") + (t->deleted() ? "true" : "false") + ",\"fields\":{";
    for (int i = 1; i <= t->field_count(); ++i) {
      const auto& f = t->fields()[static_cast<std::size_t>(i - 1)];
      base::Value v = t->get(i);
      if (i > 1) out += ",";
      out += json_text(f.name) + ":";
      if (v.is_bool())
        out += v.flag() ? "true" : "false";
      else if (v.is_number())
        out += json_number(v.num());
      else
        out += json_text(v.text());
    }
    out += "}}";
  }
  std::cout << out << "]\n";
}

}  // namespace

int main(int argc, char** argv) {
  // The layer writes and reads here in the locale that the suite's pass runs under.
  testlocale::take_environment_locale();
  try {
    std::string cmd = argc > 2 ? argv[1] : "";
    if (cmd == "mixed") {
      mixed(argv[2]);
    } else if (cmd == "log" && argc > 3) {
      log(argv[2], std::atoi(argv[3]));
    } else if (cmd == "dump") {
      dump(argv[2]);
    } else {
      std::cerr << "usage: dbf_probe mixed|log|dump PATH [N]\n";
      return 2;
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
