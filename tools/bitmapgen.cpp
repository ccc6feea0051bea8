// Draws the program's bitmaps and its icon and writes them as BMP and ICO files.
//
//   bitmapgen OUTDIR FILE...
//
// Each FILE (such as "TOP.bmp") must be a picture of the table below, and every
// picture of the table must be asked for, so that the resource list of the build
// and this table cannot drift apart. A new picture is one drawing function and
// one table row (and its file name in resources/CMakeLists.txt).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Image {
  int width = 0, height = 0;
  std::vector<Rgba> pixels;  // rows from the top down
  Image(int w, int h, Rgba fill) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
  Rgba& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
  const Rgba& at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

enum class Format { bmp24, bmp4, bmp1, ico32, cur32 };

// The standard 16-colour palette; a 4-bit picture may use only these.
constexpr std::array<Rgba, 16> kPalette16{{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {192, 192, 192},
    {128, 128, 128},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

// ---- Writers -----------------------------------------------------------------

class Bytes {
 public:
  void u8(unsigned v) { data_.push_back(static_cast<char>(v & 0xFF)); }
  void u16(unsigned v) {
    u8(v);
    u8(v >> 8);
  }
  void u32(std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  void s32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void or_last(unsigned v) { data_.back() = static_cast<char>(data_.back() | (v & 0xFF)); }
  void append(const Bytes& other) {
    data_.insert(data_.end(), other.data_.begin(), other.data_.end());
  }
  std::size_t size() const { return data_.size(); }
  const std::vector<char>& data() const { return data_; }

 private:
  std::vector<char> data_;
};

void info_header(Bytes& out, int width, int height_field, int bits, std::uint32_t image_size,
                 std::uint32_t colours) {
  out.u32(40);
  out.s32(width);
  out.s32(height_field);
  out.u16(1);
  out.u16(bits);
  out.u32(0);  // no compression
  out.u32(image_size);
  out.s32(2835);  // 72 dpi
  out.s32(2835);
  out.u32(colours);
  out.u32(0);
}

// Pixel rows bottom-up, each padded to four bytes.
// The two colours of a 1-bit picture: the first pixel's colour first (the ground).
std::array<Rgba, 2> two_colours(const Image& img) {
  std::array<Rgba, 2> pal{img.pixels.front(), img.pixels.front()};
  bool second = false;
  auto same = [](const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  for (const Rgba& p : img.pixels) {
    if (same(p, pal[0]) || (second && same(p, pal[1]))) continue;
    if (second) throw std::runtime_error("more than two colours in a 1-bit picture");
    pal[1] = p;
    second = true;
  }
  return pal;
}

Bytes pixel_rows(const Image& img, int bits) {
  Bytes rows;
  if (bits == 1) {
    const std::array<Rgba, 2> pal = two_colours(img);
    for (int y = img.height - 1; y >= 0; --y) {
      std::size_t start = rows.size();
      for (int x = 0; x < img.width; x += 8) {
        unsigned byte = 0;
        for (int k = 0; k < 8 && x + k < img.width; ++k) {
          const Rgba& p = img.at(x + k, y);
          if (p.r == pal[1].r && p.g == pal[1].g && p.b == pal[1].b) byte |= 0x80u >> k;
        }
        rows.u8(byte);
      }
      while ((rows.size() - start) % 4) rows.u8(0);
    }
    return rows;
  }
  for (int y = img.height - 1; y >= 0; --y) {
    std::size_t start = rows.size();
    for (int x = 0; x < img.width; ++x) {
      const Rgba& p = img.at(x, y);
      if (bits == 24 || bits == 32) {
        rows.u8(p.b);
        rows.u8(p.g);
        rows.u8(p.r);
        if (bits == 32) rows.u8(p.a);
      } else {
        auto index = std::find_if(kPalette16.begin(), kPalette16.end(), [&](const Rgba& c) {
          return c.r == p.r && c.g == p.g && c.b == p.b;
        });
        if (index == kPalette16.end())
          throw std::runtime_error("colour not in the 16-colour palette");
        const unsigned i = static_cast<unsigned>(index - kPalette16.begin());
        if (x % 2 == 0)
          rows.u8(i << 4);
        else
          rows.or_last(i);
      }
    }
    while ((rows.size() - start) % 4) rows.u8(0);
  }
  return rows;
}

Bytes bmp_file(const Image& img, Format format) {
  const int bits = format == Format::bmp4 ? 4 : format == Format::bmp1 ? 1 : 24;
  const std::uint32_t colours = bits == 4 ? 16 : bits == 1 ? 2 : 0;
  const Bytes rows = pixel_rows(img, bits);
  std::array<Rgba, 2> two{};
  if (bits == 1) two = two_colours(img);
  const std::uint32_t offset = 14 + 40 + colours * 4;
  Bytes out;
  out.u8('B');
  out.u8('M');
  out.u32(offset + static_cast<std::uint32_t>(rows.size()));
  out.u32(0);
  out.u32(offset);
  info_header(out, img.width, img.height, bits, static_cast<std::uint32_t>(rows.size()), colours);
  for (std::uint32_t i = 0; i < colours; ++i) {
    const Rgba& c = bits == 1 ? two[i] : kPalette16[i];
    out.u8(c.b);
    out.u8(c.g);
    out.u8(c.r);
    out.u8(0);
  }
  out.append(rows);
  return out;
}

// One 32-bit image with alpha; the AND mask marks the clear pixels for readers
// that ignore alpha. A cursor file (type 2) keeps its hot spot where an icon keeps
// its planes and bit count.
Bytes ico_file(const Image& img, unsigned type = 1, unsigned hot_x = 0, unsigned hot_y = 0) {
  Bytes image;
  const Bytes colour = pixel_rows(img, 32);
  Bytes mask;
  for (int y = img.height - 1; y >= 0; --y) {
    std::size_t start = mask.size();
    for (int x = 0; x < img.width; x += 8) {
      unsigned bits = 0;
      for (int k = 0; k < 8 && x + k < img.width; ++k)
        if (img.at(x + k, y).a < 128) bits |= 0x80u >> k;
      mask.u8(bits);
    }
    while ((mask.size() - start) % 4) mask.u8(0);
  }
  info_header(image, img.width, img.height * 2, 32,
              static_cast<std::uint32_t>(colour.size() + mask.size()), 0);
  image.append(colour);
  image.append(mask);

  Bytes out;
  out.u16(0);
  out.u16(type);
  out.u16(1);  // one image
  out.u8(img.width >= 256 ? 0 : img.width);
  out.u8(img.height >= 256 ? 0 : img.height);
  out.u8(0);
  out.u8(0);
  out.u16(type == 2 ? hot_x : 1);
  out.u16(type == 2 ? hot_y : 32);
  out.u32(static_cast<std::uint32_t>(image.size()));
  out.u32(6 + 16);
  out.append(image);
  return out;
}

// ---- Pictures ----------------------------------------------------------------

Rgba mix(Rgba from, Rgba to, double f) {
  auto channel = [f](int a, int b) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * f));
  };
  return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b),
          channel(from.a, to.a)};
}

// The start window's and caption bars' strip: dark at the left, light at the right.
Image draw_top() {
  const Rgba from{47, 64, 64}, to{96, 129, 129};
  Image img(100, 4, from);
  for (int x = 0; x < img.width; ++x)
    for (int y = 0; y < img.height; ++y) img.at(x, y) = mix(from, to, x / double(img.width - 1));
  return img;
}

Image draw_top_mirrored() {
  Image top = draw_top();
  Image img(top.width, top.height, {});
  for (int x = 0; x < img.width; ++x)
    for (int y = 0; y < img.height; ++y) img.at(x, y) = top.at(top.width - 1 - x, y);
  return img;
}

// Close mark: red field in a dark red ring (the ring is the transparent colour)
// and a white x of two-pixel strokes over columns 8..16, rows 2..9.
Image draw_close() {
  const Rgba ring{128, 0, 0}, field{255, 0, 0}, white{255, 255, 255};
  Image img(24, 12, field);
  for (int x = 0; x < img.width; ++x) img.at(x, 0) = img.at(x, img.height - 1) = ring;
  for (int y = 0; y < img.height; ++y) img.at(0, y) = img.at(img.width - 1, y) = ring;
  for (int i = 0; i < 8; ++i) {
    const int y = 2 + i;
    img.at(8 + i, y) = img.at(9 + i, y) = white;
    img.at(16 - i, y) = img.at(15 - i, y) = white;
  }
  return img;
}

// "Go" arrow of the exercise selection; the magenta corner is the transparent colour.
Image draw_go(Rgba body, Rgba edge) {
  const Rgba clear{255, 0, 255};
  Image img(20, 20, clear);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      // A right-pointing triangle with its tip at column 17.
      const double cy = 9.5, half = 8.0 * (17.0 - x) / 13.0;
      if (x < 4 || x > 17) continue;
      const double d = std::fabs(y - cy);
      if (d <= half) img.at(x, y) = (d > half - 1.2 || x == 4) ? edge : body;
    }
  }
  return img;
}

Image draw_go_normal() {
  return draw_go({0, 128, 0}, {0, 64, 0});
}
Image draw_go_hot() {
  return draw_go({64, 224, 64}, {255, 255, 255});
}

// Program icon: a navy radar scope with range rings, a green sweep and echoes.
Image draw_main_icon() {
  constexpr int size = 32, sub = 4;
  constexpr double pi = 3.14159265358979323846;
  const double c = size / 2.0, radius = 15.0;
  const double sweep = 40.0 * pi / 180.0;  // the beam's bearing, clockwise from up
  const Rgba navy{10, 22, 70}, rim{150, 190, 190}, ringc{40, 110, 90}, beam{90, 255, 120},
      echo{230, 255, 150};
  const std::array<std::array<double, 2>, 3> echoes{{{7.0, 0.5}, {10.5, 5.3}, {5.0, 3.9}}};
  Image img(size, size, {0, 0, 0, 0});
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < sub; ++sy) {
        for (int sx = 0; sx < sub; ++sx) {
          const double px = x + (sx + 0.5) / sub - c, py = y + (sy + 0.5) / sub - c;
          const double dist = std::hypot(px, py);
          if (dist > radius) continue;
          Rgba col = navy;
          if (dist > radius - 1.3) {
            col = rim;
          } else {
            if (std::fabs(dist - 5.0) < 0.45 || std::fabs(dist - 10.0) < 0.45) col = ringc;
            // Bearing of the sample, and how far it trails behind the beam.
            double bearing = std::atan2(px, -py);
            double behind = std::fmod(sweep - bearing + 4 * pi, 2 * pi);
            if (behind < 1.2) col = mix(beam, col, behind / 1.2);
            for (const auto& e : echoes) {
              const double ex = e[0] * std::sin(e[1]), ey = -e[0] * std::cos(e[1]);
              if (std::hypot(px - ex, py - ey) < 1.1) col = echo;
            }
            if (dist < 1.0) col = beam;
          }
          r += col.r;
          g += col.g;
          b += col.b;
          a += 1;
        }
      }
      if (a > 0)
        img.at(x, y) = {static_cast<std::uint8_t>(std::lround(r / a)),
                        static_cast<std::uint8_t>(std::lround(g / a)),
                        static_cast<std::uint8_t>(std::lround(b / a)),
                        static_cast<std::uint8_t>(std::lround(255.0 * a / (sub * sub)))};
    }
  }
  return img;
}

// The radar scope's disc: navy {0, 0, 128} on black, edge to edge.
Image draw_krug() {
  const Rgba navy{0, 0, 128};
  Image img(256, 256, {0, 0, 0});
  const double c = 128.0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (std::hypot(x + 0.5 - c, y + 0.5 - c) <= c) img.at(x, y) = navy;
  return img;
}

// Zone-alarm sign: a yellow bell with its clapper and two red sound strokes, on black.
Image draw_alarm() {
  const Rgba body{255, 200, 0}, edge{160, 110, 0}, clapper{255, 255, 255}, sound{255, 0, 0};
  Image img(16, 16, {0, 0, 0});
  img.at(7, 1) = img.at(8, 1) = edge;
  // Half-widths from the rounded crown down the straight waist to the flared mouth.
  constexpr int half[] = {2, 3, 4, 4, 4, 4, 5, 5, 6, 7};
  for (int y = 2; y <= 11; ++y) {
    const int h = half[y - 2];
    for (int x = 8 - h; x <= 7 + h; ++x)
      img.at(x, y) = (x == 8 - h || x == 7 + h || y == 2) ? edge : body;
  }
  for (int x = 1; x <= 14; ++x) img.at(x, 12) = edge;
  for (int y = 13; y <= 14; ++y) img.at(7, y) = img.at(8, y) = clapper;
  for (int y = 3; y <= 6; ++y) img.at(0, y) = img.at(15, y) = sound;
  return img;
}

// Echo-trail sign: a yellow echo at the upper right and its fading trail of dots
// toward the lower left, in the scope's echo and trail colours, on black.
Image draw_echo() {
  Image img(16, 16, {0, 0, 0});
  auto square = [&img](int x0, int y0, int side, Rgba colour) {
    for (int y = y0; y < y0 + side; ++y)
      for (int x = x0; x < x0 + side; ++x) img.at(x, y) = colour;
  };
  square(11, 2, 3, {255, 255, 0});
  square(8, 6, 2, {155, 155, 0});
  square(5, 9, 2, {130, 130, 0});
  square(2, 12, 2, {110, 110, 0});
  return img;
}

// A round control knob seen from above, 50 x 50 on black: a grey disc lit from the upper
// left, a darker rim, and a white pointer groove turned by the given angle in degrees
// (clockwise from straight up).
Image draw_knob(double turn) {
  constexpr int size = 50, sub = 4;
  constexpr double pi = 3.14159265358979323846;
  const double c = size / 2.0, radius = 23.0, angle = turn * pi / 180.0;
  const double ux = std::sin(angle), uy = -std::cos(angle);
  const Rgba rim{70, 70, 70}, pointer{255, 255, 255};
  Image img(size, size, {0, 0, 0});
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0;
      for (int sy = 0; sy < sub; ++sy) {
        for (int sx = 0; sx < sub; ++sx) {
          const double px = x + (sx + 0.5) / sub - c, py = y + (sy + 0.5) / sub - c;
          const double dist = std::hypot(px, py);
          Rgba col{0, 0, 0};
          if (dist <= radius) {
            if (dist > radius - 2.5) {
              col = rim;
            } else {
              // Light from the upper left: brighter toward it.
              const double lit = std::clamp(0.5 - (px + py) / (4 * radius), 0.0, 1.0);
              col = mix({110, 110, 110}, {215, 215, 215}, lit);
              // The pointer groove from near the centre out toward the rim.
              const double along = px * ux + py * uy, across = std::fabs(px * uy - py * ux);
              if (along > 5.0 && along < radius - 4.0 && across < 1.6) col = pointer;
            }
          }
          r += col.r;
          g += col.g;
          b += col.b;
        }
      }
      constexpr double n = sub * sub;
      img.at(x, y) = {static_cast<std::uint8_t>(std::lround(r / n)),
                      static_cast<std::uint8_t>(std::lround(g / n)),
                      static_cast<std::uint8_t>(std::lround(b / n))};
    }
  }
  return img;
}

Image draw_ru_c() {
  return draw_knob(0);
}
Image draw_ru_l() {
  return draw_knob(-45);
}
Image draw_ru_r() {
  return draw_knob(45);
}

// ---- The manoeuvring analysis' pictures ----------------------------------------

// Play button of the replay: a round dial in a dark ring with a play triangle, on the
// control window's colour (the transparent colour of its button).
Image draw_gauge(Rgba face, Rgba ring, Rgba mark) {
  const Rgba back{134, 166, 166};
  Image img(20, 20, back);
  const double c = 9.5;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const double d = std::hypot(x - c, y - c);
      if (d <= 9.3) img.at(x, y) = d > 7.8 ? ring : face;
    }
  // The triangle points right, its tip at column 14.
  for (int y = 5; y <= 14; ++y)
    for (int x = 7; x <= 14; ++x)
      if (std::fabs(y - c) <= 4.6 * (14.5 - x) / 7.5) img.at(x, y) = mark;
  return img;
}
Image draw_gauge_normal() {
  return draw_gauge({220, 232, 232}, {40, 70, 70}, {0, 110, 0});
}
Image draw_gauge_hot() {
  return draw_gauge({255, 255, 255}, {255, 255, 255}, {0, 190, 0});
}

// Delete mark: a red cross of three-pixel strokes with a dark edge.
Image draw_delete(Rgba stroke, Rgba edge) {
  const Rgba back{134, 166, 166};
  Image img(20, 20, back);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      if (x < 3 || x > 16 || y < 3 || y > 16) continue;
      const double d = std::min(std::fabs(x - y), std::fabs(x + y - 19.0)) / std::sqrt(2.0);
      if (d <= 1.5)
        img.at(x, y) = stroke;
      else if (d <= 2.3)
        img.at(x, y) = edge;
    }
  return img;
}
Image draw_delete_normal() {
  return draw_delete({190, 0, 0}, {90, 0, 0});
}
Image draw_delete_hot() {
  return draw_delete({255, 40, 40}, {255, 255, 255});
}

// Background of the control groups: a light panel shading down into the window colour.
Image draw_f2t() {
  const Rgba top{172, 198, 198}, bottom{140, 170, 170};
  Image img(10, 10, top);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) img.at(x, y) = mix(top, bottom, y / 9.0);
  return img;
}

// Plotting cursor: a thin black cross with a white halo, centred on its hot spot (8, 8).
Image draw_cross() {
  Image img(32, 32, {0, 0, 0, 0});
  const Rgba black{0, 0, 0}, white{255, 255, 255};
  for (int i = 0; i <= 16; ++i)
    for (int o : {-1, 1}) {
      img.at(i, 8 + o) = white;
      img.at(8 + o, i) = white;
    }
  for (int i = 0; i <= 16; ++i) img.at(i, 8) = img.at(8, i) = black;
  return img;
}

// The manoeuvring board's polar plotting sheet, 600 x 600, dark green on white: the
// own ship at pixel (300, 300), a ring every mile of 30 pixels out to the 10-mile ring
// at 300, north at the top and bearings growing clockwise.
namespace sheet {

constexpr int kSize = 600, kCentre = 300, kMile = 30;
constexpr double kPi = 3.14159265358979323846;
const Rgba kInk{0, 80, 0}, kPaper{255, 255, 255};

// Digits of 5 x 7 pixels, rows from the top, the high bit at the left.
constexpr std::uint8_t kDigits[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
};

void dot(Image& img, double x, double y) {
  const int px = int(std::lround(x)), py = int(std::lround(y));
  if (px >= 0 && py >= 0 && px < img.width && py < img.height) img.at(px, py) = kInk;
}

// A point at distance r along bearing a (degrees clockwise from the top).
void polar(Image& img, double r, double a) {
  const double rad = a * kPi / 180.0;
  dot(img, kCentre + r * std::sin(rad), kCentre - r * std::cos(rad));
}

// Whole pixels whose distance from the centre rounds to the ring's; a dotted ring
// keeps two pixels of arc in every six.
void ring(Image& img, int radius, bool dotted) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const double dx = x - kCentre, dy = y - kCentre, r = std::hypot(dx, dy);
      if (std::lround(r) != radius) continue;
      if (dotted) {
        const double arc = (std::atan2(dx, -dy) + kPi) * radius;
        if (std::fmod(arc, 6.0) >= 2.0) continue;
      }
      img.at(x, y) = kInk;
    }
}

void radial(Image& img, double a, double from, double to, bool dotted) {
  for (double r = from; r <= to; r += 0.25)
    if (!dotted || std::fmod(r - from, 6.0) < 2.0) polar(img, r, a);
}

// A number centred on (x, y).
void figure(Image& img, int number, double x, double y) {
  const std::string text = std::to_string(number);
  const int w = int(text.size()) * 6 - 1;
  const int left = int(std::lround(x - w / 2.0)), top = int(std::lround(y - 3.5));
  for (std::size_t i = 0; i < text.size(); ++i)
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (kDigits[text[i] - '0'][row] & (0x10 >> col))
          dot(img, left + int(i) * 6 + col, top + row);
}

Image draw() {
  Image img(kSize, kSize, kPaper);
  for (int mile = 1; mile <= 10; ++mile) ring(img, mile * kMile, mile != 5 && mile != 10);
  // Radials from the 1-mile circle to the figures of the scale; the diameters solid.
  for (int a = 0; a < 360; a += 10) radial(img, a, kMile, 266, a % 90 != 0);
  // The degree scale inside the 10-mile ring: a tick every degree, longer every 5 and 10.
  for (int a = 0; a < 360; ++a) {
    const double length = a % 10 == 0 ? 12 : a % 5 == 0 ? 8 : 4;
    radial(img, a, 10 * kMile - length, 10 * kMile, false);
  }
  for (int a = 0; a < 360; a += 10) {
    const double rad = a * kPi / 180.0, r = 10 * kMile - 22;
    figure(img, a, kCentre + r * std::sin(rad), kCentre - r * std::cos(rad));
  }
  // Miles along the east-west diameter, just above it and inside their rings, clear of
  // the degree figures at the ends.
  for (int mile = 3; mile <= 9; ++mile) {
    figure(img, mile, kCentre + mile * kMile - 6, kCentre - 7);
    figure(img, mile, kCentre - mile * kMile + 6, kCentre - 7);
  }
  // The own ship: a small cross in the clear disc.
  for (int d = -5; d <= 5; ++d) {
    img.at(kCentre + d, kCentre) = kInk;
    img.at(kCentre, kCentre + d) = kInk;
  }
  return img;
}

}  // namespace sheet

Image draw_pl() {
  return sheet::draw();
}

// Panel strip of the testing window, behind the question buttons and the options:
// a soft vertical gradient that lightens the window's background.
Image draw_f1t() {
  const Rgba top{176, 200, 200}, bottom{112, 144, 144};
  Image img(4, 40, top);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) img.at(x, y) = mix(top, bottom, y / double(img.height - 1));
  return img;
}

struct Picture {
  const char* file;
  Format format;
  Image (*draw)();
  unsigned hot_x = 0, hot_y = 0;  // cursors only
};

const Picture kPictures[] = {
    {"TOP.bmp", Format::bmp24, draw_top},
    {"TOP_.bmp", Format::bmp24, draw_top_mirrored},
    {"WC.bmp", Format::bmp4, draw_close},
    {"GO1.bmp", Format::bmp24, draw_go_normal},
    {"GO2.bmp", Format::bmp24, draw_go_hot},
    {"MAIN.ico", Format::ico32, draw_main_icon},
    {"KRUG.bmp", Format::bmp24, draw_krug},
    {"ALARM.bmp", Format::bmp24, draw_alarm},
    {"ECHO.bmp", Format::bmp24, draw_echo},
    {"RU_C.bmp", Format::bmp24, draw_ru_c},
    {"RU_L.bmp", Format::bmp24, draw_ru_l},
    {"RU_R.bmp", Format::bmp24, draw_ru_r},
    {"PL.bmp", Format::bmp1, draw_pl},
    {"F1T.bmp", Format::bmp24, draw_f1t},
    // The manoeuvring analysis.
    {"GAUGE1.bmp", Format::bmp24, draw_gauge_normal},
    {"GAUGE2.bmp", Format::bmp24, draw_gauge_hot},
    {"DELR1.bmp", Format::bmp24, draw_delete_normal},
    {"DELR2.bmp", Format::bmp24, draw_delete_hot},
    {"F2T.bmp", Format::bmp24, draw_f2t},
    {"CROSS.cur", Format::cur32, draw_cross, 8, 8},
};

bool write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data().data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bitmapgen OUTDIR FILE...\n");
    return 2;
  }
  const std::string outdir = argv[1];
  std::set<std::string> wanted(argv + 2, argv + argc);
  int status = 0;
  for (const Picture& pic : kPictures) {
    if (!wanted.erase(pic.file)) {
      std::fprintf(stderr, "bitmapgen: %s is drawn but not listed by the build\n", pic.file);
      status = 1;
      continue;
    }
    try {
      const Image img = pic.draw();
      const Bytes bytes = pic.format == Format::ico32   ? ico_file(img)
                          : pic.format == Format::cur32 ? ico_file(img, 2, pic.hot_x, pic.hot_y)
                                                        : bmp_file(img, pic.format);
      if (!write_file(outdir + "/" + pic.file, bytes)) {
        std::fprintf(stderr, "bitmapgen: cannot write %s/%s\n", outdir.c_str(), pic.file);
        status = 1;
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bitmapgen: %s: %s\n", pic.file, e.what());
      status = 1;
    }
  }
  for (const std::string& name : wanted) {
    std::fprintf(stderr, "bitmapgen: no drawing for %s\n", name.c_str());
    status = 1;
  }
  return status;
}
