#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <unordered_map>

#include "base/text.h"
#include "ui/internal.h"

namespace ui::detail {

namespace {

// Windows font names resolve to their metric twins.
QString family_for(const std::string& name) {
  static const std::unordered_map<std::string, QString> families = {
      {"arial", "Liberation Sans"},
      {"times", "Liberation Serif"},
      {"times new roman", "Liberation Serif"},
      {"courier", "Liberation Mono"},
      {"courier new", "Liberation Mono"},
      {"verdana", "DejaVu Sans"},
      {"ms sans serif", "Liberation Sans"},
      {"tahoma", "DejaVu Sans"},
  };
  auto it = families.find(key_of(name));
  return it != families.end() ? it->second : qs(name);
}

enum class Symbols { none, wingdings, webdings, symbol };

Symbols symbol_font(const std::string& name) {
  std::string k = key_of(name);
  if (k == "wingdings") return Symbols::wingdings;
  if (k == "webdings") return Symbols::webdings;
  if (k == "symbol") return Symbols::symbol;
  return Symbols::none;
}

// Characters of the symbol fonts, by code, to the Unicode glyphs they show.
const std::unordered_map<unsigned, char32_t>& symbol_table(Symbols s) {
  static const std::unordered_map<unsigned, char32_t> wingdings = [] {
    std::unordered_map<unsigned, char32_t> t = {
        {0x20, U' '},      {0x6C, U'\u25CF'}, {0x6E, U'\u25A0'}, {0x6F, U'\u25A1'},
        {0x75, U'\u25C6'}, {0x77, U'\u2B25'}, {0x78, U'\u2327'}, {0x9F, U'\u2022'},
        {0xA1, U'\u25CB'}, {0xA7, U'\u25AA'}, {0xA8, U'\u25FB'}, {0xAB, U'\u2605'},
        {0xB0, U'\u2295'}, {0xB1, U'\u2296'}, {0xD5, U'\u232B'}, {0xD8, U'\u27A2'},
        {0xDF, U'\u2190'}, {0xE0, U'\u2192'}, {0xE1, U'\u2191'}, {0xE2, U'\u2193'},
        {0xE7, U'\u2B05'}, {0xE8, U'\u27A1'}, {0xE9, U'\u2B06'}, {0xEA, U'\u2B07'},
        {0xEF, U'\u21E6'}, {0xF0, U'\u21E8'}, {0xF1, U'\u21E7'}, {0xF2, U'\u21E9'},
        {0xFB, U'\u2717'}, {0xFC, U'\u2713'}, {0xFD, U'\u2612'}, {0xFE, U'\u2611'},
        {0x80, U'\u24EA'}, {0x8B, U'\u24FF'},
    };
    for (unsigned i = 0; i < 10; ++i) {
      t[0x81 + i] = U'\u2460' + i;  // circled digits one to ten
      t[0x8C + i] = U'\u2776' + i;  // filled circled digits one to ten
    }
    return t;
  }();
  static const std::unordered_map<unsigned, char32_t> webdings = {
      {0x20, U' '},      {0x30, U'\u2013'}, {0x31, U'\u25A1'}, {0x32, U'\u2750'}, {0x33, U'\u25C0'},
      {0x34, U'\u25B6'}, {0x35, U'\u25B2'}, {0x36, U'\u25BC'}, {0x37, U'\u23EA'}, {0x38, U'\u23E9'},
      {0x39, U'\u23EE'}, {0x3A, U'\u23ED'}, {0x3B, U'\u23F8'}, {0x3C, U'\u25A0'}, {0x3D, U'\u25CF'},
      {0x61, U'\u2714'}, {0x72, U'\u2715'}, {0x3F, U'\u2753'}, {0x69, U'\u2139'},
  };
  static const std::unordered_map<unsigned, char32_t> symbol = [] {
    std::unordered_map<unsigned, char32_t> t;
    const char32_t greek_upper[] =
        U"\u0391\u0392\u03A7\u0394\u0395\u03A6\u0393\u0397\u0399"
        U"\u03D1\u039A\u039B\u039C\u039D\u039F\u03A0\u0398\u03A1"
        U"\u03A3\u03A4\u03A5\u03C2\u03A9\u039E\u03A8\u0396";
    const char32_t greek_lower[] =
        U"\u03B1\u03B2\u03C7\u03B4\u03B5\u03C6\u03B3\u03B7\u03B9"
        U"\u03D5\u03BA\u03BB\u03BC\u03BD\u03BF\u03C0\u03B8\u03C1"
        U"\u03C3\u03C4\u03C5\u03D6\u03C9\u03BE\u03C8\u03B6";
    for (unsigned i = 0; i < 26; ++i) {
      t['A' + i] = greek_upper[i];
      t['a' + i] = greek_lower[i];
    }
    t[0xAC] = U'\u2190';
    t[0xAD] = U'\u2191';
    t[0xAE] = U'\u2192';
    t[0xAF] = U'\u2193';
    t[0xB0] = U'\u00B0';
    t[0xB1] = U'\u00B1';
    return t;
  }();
  static const std::unordered_map<unsigned, char32_t> none;
  switch (s) {
    case Symbols::wingdings:
      return wingdings;
    case Symbols::webdings:
      return webdings;
    case Symbols::symbol:
      return symbol;
    default:
      return none;
  }
}

}  // namespace

QFont qfont(const Font& font) {
  QFont f;
  if (symbol_font(font.name) != Symbols::none)
    f.setFamily("DejaVu Sans");
  else
    f.setFamily(family_for(font.name));
  // Point sizes at the 96 pixels per inch the layouts were made for.
  f.setPixelSize(std::max(1, int(std::lround(font.size * 96.0 / 72.0))));
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  f.setStyleStrategy(QFont::PreferMatch);
  return f;
}

QString display_text(const Font& font, const std::string& utf8) {
  QString text = qs(utf8);
  Symbols s = symbol_font(font.name);
  if (s == Symbols::none) return text;
  // Symbol-font texts carry their character codes as code points 0..255.
  const auto& table = symbol_table(s);
  QString out;
  for (char32_t cp : text.toUcs4()) {
    auto it = table.find(unsigned(cp));
    char32_t glyph = it != table.end() ? it->second : cp;
    out += QString::fromUcs4(&glyph, 1);
  }
  return out;
}

QStringList shown_lines(const Font& font, const std::string& utf8, int wrap_width) {
  QStringList out;
  const QFont f = qfont(font);
  for (const std::string& line : base::text_lines(utf8)) {
    QString text = display_text(font, line);
    if (wrap_width <= 0 || text.isEmpty()) {
      out << text;
      continue;
    }
    QTextLayout layout(text, f);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
      l.setLineWidth(wrap_width);
      // The blank a line breaks at does not count in its alignment.
      QString piece = text.mid(l.textStart(), l.textLength());
      while (piece.size() > 1 && piece.back().isSpace()) piece.chop(1);
      out << piece;
    }
    layout.endLayout();
  }
  return out;
}

int line_pitch(const QFont& font) {
  return QFontMetrics(font).height();
}

void draw_lines(QPainter& p, const QRect& area, Qt::Alignment across, const QStringList& lines) {
  const int pitch = line_pitch(p.font());
  for (int i = 0; i < int(lines.size()); ++i) {
    const int top = area.top() + i * pitch;
    if (top > area.bottom()) break;
    if (lines[i].isEmpty()) continue;
    p.drawText(QRect(area.left(), top, area.width(), area.bottom() + 1 - top),
               across | Qt::AlignTop, lines[i]);
  }
}

}  // namespace ui::detail

namespace ui {

int text_width(const Font& font, const std::string& line) {
  return QFontMetrics(detail::qfont(font)).horizontalAdvance(detail::display_text(font, line));
}

}  // namespace ui
