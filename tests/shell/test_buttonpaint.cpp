/*
 * Tests OWNBUTTONPAINT without a window. Each paint goes to a RecordingSurface, which writes every
 * primitive as a line of text, and the tests compare those lines. The look comes from the global
 * scheme list AOBCLR and, when a button's window plus control name begins a key in AOBUTTON, from
 * that skin, which picks a scheme by key and names a hot picture. The fixture resets both lists
 * around each test. Its paint helper builds a DrawRequest for a WinTest button of a given size and
 * state and keeps only that paint's calls.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "ui/paint.h"

using namespace shell;

namespace {

// With a point in any locale, as the cases write their coordinates.
std::string num(double v) {
  // std::to_chars writes the shortest form that reads back exactly, so 2 prints as "2" and 2.5 as
  // "2.5", matching the expected strings; int coordinates pass through as doubles.
  char buf[32];
  return {buf, std::to_chars(buf, buf + sizeof buf, v).ptr};
}

std::string clr(Colour c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

std::string size_of(const ui::Picture& p) {
  const ui::Size s = ui::picture_size(p);
  return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// A picture drawn without a key prints as "corner"; a given key prints as its colour.
std::string key_of(std::optional<Colour> transparent) {
  return transparent ? clr(*transparent) : "corner";
}

// Records every paint primitive as one line of text.
class RecordingSurface : public ui::Surface {
 public:
  std::vector<std::string> calls;
  std::vector<ui::Picture> pictures;
  ui::FontMetrics metrics{15, 12, 3};

  void gradient_fill(int l, int t, int r, int b, Colour from, Colour to, bool vertical) override {
    calls.push_back("fill " + num(l) + " " + num(t) + " " + num(r) + " " + num(b) + " " +
                    clr(from) + ">" + clr(to) + (vertical ? " v" : " h"));
  }
  void outline_rect(int l, int t, int r, int b, Colour pen) override {
    calls.push_back("rect " + num(l) + " " + num(t) + " " + num(r) + " " + num(b) + " " + clr(pen));
  }
  void outline_round_rect(int l, int t, int r, int b, int ew, int eh, Colour pen) override {
    calls.push_back("round " + num(l) + " " + num(t) + " " + num(r) + " " + num(b) + " " + num(ew) +
                    "x" + num(eh) + " " + clr(pen));
  }
  void draw_picture(const ui::Picture& p, double x, double y, std::optional<Colour> key) override {
    pictures.push_back(p);
    calls.push_back("picture " + size_of(p) + " " + num(x) + " " + num(y) + " " + key_of(key));
  }
  void draw_picture_stretched(const ui::Picture& p, double x, double y, double w, double h,
                              std::optional<Colour> key) override {
    pictures.push_back(p);
    calls.push_back("stretched " + size_of(p) + " " + num(x) + " " + num(y) + " " + num(w) + "x" +
                    num(h) + " " + key_of(key));
  }
  // The size is printed only when both w and h are positive, so an unscaled relief line shows just
  // the picture size and position.
  void draw_picture_disabled(const ui::Picture& p, double x, double y, double w, double h,
                             std::optional<Colour> key) override {
    pictures.push_back(p);
    std::string size = w > 0 && h > 0 ? num(w) + "x" + num(h) + " " : "";
    calls.push_back("relief " + size_of(p) + " " + num(x) + " " + num(y) + " " + size +
                    key_of(key));
  }
  void select_font(const ui::Font& font) override { calls.push_back("font " + font.name); }
  ui::FontMetrics font_metrics() override { return metrics; }
  void set_text_colour(Colour c) override { calls.push_back("colour " + clr(c)); }
  void draw_text(const std::string& text, double l, double t, double r, double b) override {
    calls.push_back("text " + text + " " + num(l) + " " + num(t) + " " + num(r) + " " + num(b));
  }

  // The calls of one kind only, such as "text" or "picture".
  std::vector<std::string> only(std::initializer_list<std::string> kinds) const {
    // A call matches when it starts with the kind and a blank, so "rect" does not pick up
    // "relief"; matches keep the order in which they were drawn.
    std::vector<std::string> out;
    for (const std::string& c : calls)
      for (const std::string& k : kinds)
        if (c.compare(0, k.size() + 1, k + " ") == 0) out.push_back(c);
    return out;
  }
};

const Colour kWhite{255, 255, 255}, kBlack{0, 0, 0}, kTit{196, 196, 196}, kWin{134, 166, 166};
const Colour kFlat{99, 133, 133}, kLight{132, 164, 164};

// As the expected calls below show, the values are: key, fill mode, normal gradient from and to,
// hot gradient from and to, normal and hot text colour, border style, and normal and hot ring
// colour.
ButtonScheme start_scheme() {
  return {0, 3, {72, 98, 98}, kFlat, {72, 98, 98}, kFlat, kTit, kTit, 2, kTit, kWhite};
}
ButtonScheme section_scheme() {
  return {0, 4, kFlat, kFlat, kFlat, kLight, kWhite, kBlack, 0, {142, 174, 174}, kFlat};
}
// The exercise selection's picture-button scheme.
ButtonScheme picture_scheme() {
  return {1, 2, kWin, kWin, kWin, kWin, kWhite, kBlack, 0, {255, 0, 0}, kFlat};
}

class ButtonPaint : public ::testing::Test {
 protected:
  // Every test starts from the section scheme alone and no skins.
  void SetUp() override {
    AOBCLR = {section_scheme()};
    AOBUTTON.clear();
  }
  void TearDown() override {
    AOBCLR.clear();
    AOBUTTON.clear();
  }

  // The window is WinTest, so skin keys for these buttons start with WinTest plus the control
  // name. A picture name loads that bitmap at once; an empty name leaves no picture.
  ui::ButtonRecord button(const std::string& control, const std::string& caption,
                          const std::string& picture = "") {
    ui::ButtonRecord b;
    b.window = "WinTest";
    b.control = control;
    b.caption = caption;
    b.picture_name = picture;
    if (!picture.empty()) b.picture = ui::load_bitmap(picture);
    return b;
  }

  // One paint of b as a w x h button in the given state; the surface's calls.
  std::vector<std::string> paint(ui::ButtonRecord& b, int w, int h, int state = 0) {
    // Resetting the surface keeps only this paint's calls; action and control kind stay at the
    // request's defaults, and every paint must return 1.
    surface = RecordingSurface{};
    ui::DrawRequest req;
    req.state = state;
    req.window = b.window;
    req.surface = &surface;
    req.button = &b;
    req.right = w;
    req.bottom = h;
    EXPECT_EQ(OWNBUTTONPAINT(req), 1);
    return surface.calls;
  }

  RecordingSurface surface;
};

// Only a carriage return directly followed by a line feed counts: \r\r\n\n holds one such pair,
// and \n\r holds none.
TEST(CountIt, CountsCarriageReturnLineFeedPairsOnly) {
  const struct {
    const char* text;
    int pairs;
  } cases[] = {
      {"", 0},        {"Ok", 0},   {"a\r\nb", 1},   {"\r\n\r\n", 2},
      {"a\rb\nc", 0}, {"\n\r", 0}, {"\r\r\n\n", 1}, {"x\r\ny\r\nz\r\n", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(COUNTIT(c.text), c.pairs) << c.text;
}

// These sizes are the ones the layout cases below rely on.
TEST(ButtonPictures, GeneratedResourcesHaveTheirSizes) {
  const struct {
    const char* name;
    bool icon;
    const char* size;
  } cases[] = {
      {"TOP", false, "100x4"}, {"TOP_", false, "100x4"}, {"WC", false, "24x12"},
      {"GO1", false, "20x20"}, {"GO2", false, "20x20"},  {"MAIN", true, "32x32"},
  };
  for (const auto& c : cases) {
    const ui::Picture p = c.icon ? ui::load_icon(c.name) : ui::load_bitmap(c.name);
    ASSERT_TRUE(p) << c.name;
    EXPECT_EQ(size_of(p), c.size) << c.name;
  }
}

// Each request lacks one thing: a surface, the button kind, an action, a button record, or a draw
// bit (action 8 has none of them). The paint still returns 1, draws nothing and leaves text_colour
// as it was.
TEST_F(ButtonPaint, RefusedRequestsPaintNothing) {
  ui::ButtonRecord b = button("cmdOk", "Ok");
  b.text_colour = {1, 2, 3};
  enum Fault { no_surface, other_kind, no_action, unknown_button, only_other_bits };
  for (Fault fault : {no_surface, other_kind, no_action, unknown_button, only_other_bits}) {
    RecordingSurface s;
    ui::DrawRequest req;
    req.surface = fault == no_surface ? nullptr : &s;
    req.control_kind = fault == other_kind ? ui::kKindOther : ui::kKindButton;
    req.action = fault == no_action ? 0 : fault == only_other_bits ? 8 : ui::kDrawEntire;
    req.button = fault == unknown_button ? nullptr : &b;
    req.right = 120;
    req.bottom = 20;
    EXPECT_EQ(OWNBUTTONPAINT(req), 1) << fault;
    EXPECT_TRUE(s.calls.empty()) << fault;
    EXPECT_EQ(b.text_colour, (Colour{1, 2, 3})) << fault;
  }
}

// Any one of entire, select or focus is enough to draw the caption.
TEST_F(ButtonPaint, EachActionBitAloneIsPainted) {
  ui::ButtonRecord b = button("cmdOk", "Ok");
  for (int action : {ui::kDrawEntire, ui::kDrawSelect, ui::kDrawFocus}) {
    RecordingSurface s;
    ui::DrawRequest req;
    req.action = action;
    req.surface = &s;
    req.button = &b;
    req.right = 120;
    req.bottom = 20;
    EXPECT_EQ(OWNBUTTONPAINT(req), 1);
    EXPECT_FALSE(s.only({"text"}).empty()) << action;
  }
}

// The 180 x 22 start button gets a horizontal gradient over the whole face, an 8 x 8 rounded ring
// one pixel outside it and a grey caption; hot changes only the ring's colour.
TEST_F(ButtonPaint, StartWindowButtonOnlyItsRingTurnsWhiteWhenHot) {
  AOBCLR = {start_scheme()};
  ui::ButtonRecord b = button("TitbtnR", "Имитатор радара");
  b.font = {"Times", 11};
  EXPECT_EQ(paint(b, 180, 22), (std::vector<std::string>{
                                   "font Times",
                                   "fill 0 0 180 22 72,98,98>99,133,133 h",
                                   "round -1 -1 181 23 8x8 196,196,196",
                                   "colour 196,196,196",
                                   "text Имитатор радара 2 2.5 178 20.5",
                               }));
  b.hot = true;
  EXPECT_EQ(paint(b, 180, 22), (std::vector<std::string>{
                                   "font Times",
                                   "fill 0 0 180 22 72,98,98>99,133,133 h",
                                   "round -1 -1 181 23 8x8 255,255,255",
                                   "colour 196,196,196",
                                   "text Имитатор радара 2 2.5 178 20.5",
                               }));
}

// Fill mode 4 splits the width 120 at 60. Normally both halves are flat; when hot each half runs
// toward the light colour at the middle and the text is black. The colour used is stored back in
// text_colour.
TEST_F(ButtonPaint, SectionButtonShowsALightBandAndBlackTextWhenHot) {
  ui::ButtonRecord b = button("cmdOk", "Ok");
  EXPECT_EQ(paint(b, 120, 20), (std::vector<std::string>{
                                   "font Arial",
                                   "fill 0 0 60 20 99,133,133>99,133,133 h",
                                   "fill 60 0 120 20 99,133,133>99,133,133 h",
                                   "colour 255,255,255",
                                   "text Ok 2 1.5 118 19.5",
                               }));
  EXPECT_EQ(b.text_colour, kWhite);
  b.hot = true;
  EXPECT_EQ(paint(b, 120, 20), (std::vector<std::string>{
                                   "font Arial",
                                   "fill 0 0 60 20 99,133,133>132,164,164 h",
                                   "fill 60 0 120 20 132,164,164>99,133,133 h",
                                   "colour 0,0,0",
                                   "text Ok 2 1.5 118 19.5",
                               }));
  EXPECT_EQ(b.text_colour, kBlack);
}

// Splits fall on whole pixels: mode 2 divides the height 21 at 10 and mode 4 the width 121 at 60,
// with the second half running back from z to a. Modes 1 and 3 fill once, down or across, and
// modes 0 and 5 draw no fill.
TEST_F(ButtonPaint, FillModesSplitInWholePixels) {
  const Colour a{10, 20, 30}, z{40, 50, 60};
  const struct {
    int mode, w, h;
    std::vector<std::string> fills;
  } cases[] = {
      {1, 121, 21, {"fill 0 0 121 21 10,20,30>40,50,60 v"}},
      {2, 121, 21, {"fill 0 0 121 10 10,20,30>40,50,60 v", "fill 0 10 121 21 40,50,60>10,20,30 v"}},
      {3, 121, 21, {"fill 0 0 121 21 10,20,30>40,50,60 h"}},
      {4, 121, 21, {"fill 0 0 60 21 10,20,30>40,50,60 h", "fill 60 0 121 21 40,50,60>10,20,30 h"}},
      {0, 121, 21, {}},
      {5, 121, 21, {}},
  };
  for (const auto& c : cases) {
    AOBCLR = {{0, c.mode, a, z, a, z, kWhite, kBlack, 0, kBlack, kBlack}};
    ui::ButtonRecord b = button("cmdOk", "Ok");
    paint(b, c.w, c.h);
    EXPECT_EQ(surface.only({"fill"}), c.fills) << "mode " << c.mode;
  }
}

// The ring spans -1 to w + 1 and -1 to h + 1, here -1 -1 41 21 for 40 x 20. Style 1 draws a
// rectangle and style 2 a rounded one with 8 x 8 corners; styles 0 and 7 draw none. The ring takes
// the hot colour when the button is hot.
TEST_F(ButtonPaint, BorderStylesDrawARingJustOutsideTheButton) {
  const Colour normal{1, 1, 1}, hot{2, 2, 2};
  const struct {
    int style;
    bool hot;
    std::vector<std::string> rings;
  } cases[] = {
      {0, false, {}},
      {1, false, {"rect -1 -1 41 21 1,1,1"}},
      {1, true, {"rect -1 -1 41 21 2,2,2"}},
      {2, false, {"round -1 -1 41 21 8x8 1,1,1"}},
      {2, true, {"round -1 -1 41 21 8x8 2,2,2"}},
      {7, true, {}},
  };
  for (const auto& c : cases) {
    AOBCLR = {{0, 0, kBlack, kBlack, kBlack, kBlack, kWhite, kBlack, c.style, normal, hot}};
    ui::ButtonRecord b = button("cmdOk", "Ok");
    b.hot = c.hot;
    paint(b, 40, 20);
    EXPECT_EQ(surface.only({"rect", "round"}), c.rings) << c.style << " hot " << c.hot;
  }
}

// With no skin, the picture scheme at the front is used although its key is 1; its mode 2 gives
// two vertical halves.
TEST_F(ButtonPaint, WithoutSkinsTheFirstSchemeIsUsedWhateverItsKey) {
  ButtonScheme first = picture_scheme();  // key 1
  AOBCLR = {first, section_scheme()};
  ui::ButtonRecord b = button("cmdOk", "Ok");
  paint(b, 120, 20);
  EXPECT_EQ(surface.only({"fill"}), (std::vector<std::string>{
                                        "fill 0 0 120 10 134,166,166>134,166,166 v",
                                        "fill 0 10 120 20 134,166,166>134,166,166 v",
                                    }));
}

// The skin applies when window plus control, compared case by case, is a prefix of its key:
// frmExerc + But is, frmExerc + ButGo2 is not. A skinned button here uses the key-1 scheme, whose
// fills end in v.
TEST_F(ButtonPaint, SkinIsFoundByItsKeyBeginningWithWindowAndControl) {
  AOBCLR = {section_scheme(), picture_scheme()};
  AOBUTTON = {{"frmExercButGo", 1, "GO2"}};
  const struct {
    const char *window, *control;
    bool skinned;
  } cases[] = {
      {"frmExerc", "ButGo", true},
      {"frmExerc", "But", true},  // the skin's key begins with "frmExercBut"
      {"frm", "ExercButGo", true},
      {"FRMEXERC", "ButGo", false},  // case counts
      {"frmExerc", "ButGo2", false},
      {"WinTest", "ButGo", false},
  };
  for (const auto& c : cases) {
    ui::ButtonRecord b = button(c.control, "");
    b.window = c.window;
    paint(b, 25, 20);
    const std::vector<std::string> fills = surface.only({"fill"});
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].ends_with(" v"), c.skinned) << c.window << c.control;
  }
}

TEST_F(ButtonPaint, SkinChoosesTheSchemeWithItsKeyOrElseTheFirst) {
  // The key-0 scheme fills across (" h"), the key-1 scheme down (" v").
  const ButtonScheme key0 = section_scheme(), key1 = picture_scheme();
  // Key 2 is in no scheme, so, like the missing key 1, it falls back to the first scheme in the
  // list.
  const struct {
    std::vector<ButtonScheme> list;
    int skin_key;
    const char* fill;
  } cases[] = {
      {{key0, key1}, 1, "fill 0 0 120 10 134,166,166>134,166,166 v"},
      {{key1, key0}, 0, "fill 0 0 60 20 99,133,133>99,133,133 h"},
      {{key0}, 1, "fill 0 0 60 20 99,133,133>99,133,133 h"},  // no such key: the first
      {{key1, key0}, 2, "fill 0 0 120 10 134,166,166>134,166,166 v"},
  };
  for (const auto& c : cases) {
    AOBCLR = c.list;
    AOBUTTON = {{"WinTestcmdOk", c.skin_key, "GO2"}};
    ui::ButtonRecord b = button("cmdOk", "Ok");
    paint(b, 120, 20);
    ASSERT_FALSE(surface.only({"fill"}).empty());
    EXPECT_EQ(surface.only({"fill"})[0], c.fill) << "skin key " << c.skin_key;
  }
}

// After a hot paint, the pressed paint draws no fill or ring, only the caption in the hot text
// colour, moved from 2 1.5 to 4 2.5; right and bottom stay.
TEST_F(ButtonPaint, PressedButtonRepaintsOnlyItsCaptionShifted) {
  ui::ButtonRecord b = button("cmdOk", "Ok");
  b.hot = true;
  paint(b, 120, 20);
  EXPECT_EQ(paint(b, 120, 20, ui::kStateSelected), (std::vector<std::string>{
                                                       "font Arial",
                                                       "colour 0,0,0",
                                                       "text Ok 4 2.5 118 19.5",
                                                   }));
  // Released while no longer hot: the normal look again.
  b.hot = false;
  // A paint that is neither pressed nor hot sets text_colour back to white.
  paint(b, 120, 20);
  EXPECT_EQ(b.text_colour, kWhite);
}

// GO1 is 20 x 20 in a 25 x 20 button, so x = (25 - 20) / 2 = 2.5 rounds to 3 and y is 0.
TEST_F(ButtonPaint, GoButtonSwapsToItsHotPictureAndBack) {
  AOBCLR = {section_scheme(), picture_scheme()};
  AOBUTTON = {{"frmExercButGo", 1, "GO2"}};
  ui::ButtonRecord b = button("ButGo", "", "GO1");
  b.window = "frmExerc";
  ASSERT_TRUE(b.picture) << "bitmap GO1 missing from the resources";

  EXPECT_EQ(paint(b, 25, 20), (std::vector<std::string>{
                                  "font Arial",
                                  "fill 0 0 25 10 134,166,166>134,166,166 v",
                                  "fill 0 10 25 20 134,166,166>134,166,166 v",
                                  "colour 255,255,255",
                                  "picture 20x20 3 0 corner",
                              }));
  const ui::Picture normal = b.picture;
  b.hot = true;
  // Hot loads the skin's picture, GO2, into b.picture and draws that new picture.
  paint(b, 25, 20);
  EXPECT_EQ(surface.only({"picture"}), std::vector<std::string>{"picture 20x20 3 0 corner"});
  EXPECT_NE(b.picture, normal);
  EXPECT_EQ(surface.pictures.back(), b.picture);

  // Pressing keeps the hot picture, one pixel right and down.
  const ui::Picture hot = b.picture;
  paint(b, 25, 20, ui::kStateSelected);
  EXPECT_EQ(surface.only({"picture"}), std::vector<std::string>{"picture 20x20 4 1 corner"});
  EXPECT_EQ(b.picture, hot);

  // Every unpressed paint loads its picture anew.
  b.hot = false;
  // The picture from the definition is loaded again, so b.picture differs from both earlier
  // handles.
  paint(b, 25, 20);
  EXPECT_NE(b.picture, hot);
  EXPECT_NE(b.picture, normal);
  EXPECT_EQ(surface.only({"picture"}), std::vector<std::string>{"picture 20x20 3 0 corner"});
}

// A key-0 skin gives the hot picture WC, 24 x 12, centred in 40 x 30 at 8 9; when not hot, GO1
// from the definition sits at (40 - 20) / 2 = 10 and (30 - 20) / 2 = 5.
TEST_F(ButtonPaint, HotPictureComesFromTheSkinAndTheOwnPictureFromTheDefinition) {
  AOBCLR = {section_scheme()};
  AOBUTTON = {{"WinTestcmdGo", 0, "WC"}};
  ui::ButtonRecord b = button("cmdGo", "", "GO1");
  b.hot = true;
  paint(b, 40, 30);
  EXPECT_EQ(surface.only({"picture"}), std::vector<std::string>{"picture 24x12 8 9 corner"});
  b.hot = false;
  paint(b, 40, 30);
  EXPECT_EQ(surface.only({"picture"}), std::vector<std::string>{"picture 20x20 10 5 corner"});

  // An icon button reloads its icon.
  b = button("cmdGo", "");
  // With picture_is_icon set, MAIN is loaded as an icon; at 32 x 32 in 40 x 40 it sits at 4 4.
  b.picture_name = "MAIN";
  b.picture_is_icon = true;
  paint(b, 40, 40);
  EXPECT_EQ(surface.only({"picture"}), std::vector<std::string>{"picture 32x32 4 4 corner"});
}

// The hot picture cannot be loaded, so b.picture ends empty and only the caption is drawn, at its
// caption-only place.
TEST_F(ButtonPaint, MissingHotPictureLeavesTheCaptionAlone) {
  AOBUTTON = {{"WinTestcmdGo", 0, "NO_SUCH_BITMAP"}};
  ui::ButtonRecord b = button("cmdGo", "Go", "GO1");
  b.hot = true;
  paint(b, 120, 20);
  EXPECT_FALSE(b.picture);
  EXPECT_EQ(surface.only({"picture", "text"}), std::vector<std::string>{"text Go 2 1.5 118 19.5"});
}

// frmExerc + WinClose is no prefix of the skin's key, so the button takes the first scheme and
// keeps its own picture. WC exactly fills 24 x 12, so it sits at 0 0, and mode 4 splits the width
// at 12.
TEST_F(ButtonPaint, CloseButtonWithoutSkinShowsItsPictureAtTheOrigin) {
  AOBCLR = {section_scheme(), picture_scheme()};
  AOBUTTON = {{"frmExercButGo", 1, "GO2"}};
  ui::ButtonRecord b = button("WinClose", "", "WC");
  b.window = "frmExerc";
  ASSERT_TRUE(b.picture) << "bitmap WC missing from the resources";
  const ui::Picture own = b.picture;
  EXPECT_EQ(paint(b, 24, 12), (std::vector<std::string>{
                                  "font Arial",
                                  "fill 0 0 12 12 99,133,133>99,133,133 h",
                                  "fill 12 0 24 12 99,133,133>99,133,133 h",
                                  "colour 255,255,255",
                                  "picture 24x12 0 0 corner",
                              }));
  EXPECT_EQ(b.picture, own);  // only skinned buttons reload
}

TEST_F(ButtonPaint, CaptionWithOneLineBreakIsLaidOutAsTwoLines) {
  const struct {
    int h;
    const char* text;
  } cases[] = {
      {40, "text Two\r\nlines 2 4 118 40"},  // 20 - 15 - 1
      {20, "text Two\r\nlines 2 1 118 37"},  // at least 1
  };
  // In both cases the bottom is the top plus 36, and the caption is drawn once with its line break
  // in it.
  for (const auto& c : cases) {
    ui::ButtonRecord b = button("cmdOk", "Two\r\nlines");
    paint(b, 120, c.h);
    EXPECT_EQ(surface.only({"text"}), std::vector<std::string>{c.text});
  }
}

// A disabled button keeps the normal fill and still sets the white text colour. It then draws the
// caption twice: in the highlight colour one pixel right and down, then in the shadow colour in
// the normal place.
TEST_F(ButtonPaint, DisabledButtonKeepsItsFillAndEngravesItsCaption) {
  ui::ButtonRecord b = button("cmdOk", "Ok");
  const std::string hi = clr(ui::system_colour(ui::SystemColour::button_highlight));
  const std::string lo = clr(ui::system_colour(ui::SystemColour::button_shadow));
  EXPECT_EQ(paint(b, 120, 20, ui::kStateDisabled), (std::vector<std::string>{
                                                       "font Arial",
                                                       "fill 0 0 60 20 99,133,133>99,133,133 h",
                                                       "fill 60 0 120 20 99,133,133>99,133,133 h",
                                                       "colour 255,255,255",
                                                       "colour " + hi,
                                                       "text Ok 3 2.5 119 20.5",
                                                       "colour " + lo,
                                                       "text Ok 2 1.5 118 19.5",
                                                   }));
  EXPECT_EQ(b.text_colour, kWhite);
}

// The focus state adds nothing, not even a focus rectangle.
TEST_F(ButtonPaint, NoFocusRectangleWhenFocused) {
  ui::ButtonRecord b = button("cmdOk", "Ok");
  const std::vector<std::string> plain = paint(b, 120, 20);
  EXPECT_EQ(paint(b, 120, 20, ui::kStateFocus), plain);
}

// With no scheme there is no fill or ring, and the caption is drawn in black.
TEST_F(ButtonPaint, EmptySchemeListPaintsTheCaptionOnly) {
  AOBCLR.clear();
  ui::ButtonRecord b = button("cmdOk", "Ok");
  EXPECT_EQ(paint(b, 120, 20),
            (std::vector<std::string>{"font Arial", "colour 0,0,0", "text Ok 2 1.5 118 19.5"}));
}

// Fonts of the fake surface: cell height 15, ascent 12, descent 3. Pictures:
// GO1 20 x 20, WC 24 x 12, TOP 100 x 4.
TEST_F(ButtonPaint, LayoutOfPictureAndCaption) {
  using ui::kLayoutAdjust, ui::kLayoutTextAbove, ui::kLayoutTextLeft, ui::kLayoutVertical;
  // vertical stacks the picture and the caption; adding text-above puts the caption first.
  const unsigned vertical = kLayoutVertical, above = kLayoutVertical | kLayoutTextAbove;
  const int pressed = ui::kStateSelected, disabled = ui::kStateDisabled;
  // Offsets round half away from zero: WC 24 x 12 in 25 x 13 is off by 0.5, giving 1, and TOP 100
  // x 4 in 25 x 20 by -37.5, giving -38. Beside a caption the picture starts 5 in and the caption
  // follows it at 5 + 20 = 25. Adjust stretches the picture to the button less 3 on each side, 34
  // x 24 in 40 x 30, and draws no caption. Pressing moves the picture by 1, 1 and the caption by
  // 2, 1.
  const struct {
    const char* what;
    unsigned layout;
    int w, h, state;
    const char *caption, *picture;
    std::vector<std::string> drawn;
  } cases[] = {
      {"halves away from zero", 0, 25, 13, 0, "", "WC", {"picture 24x12 1 1 corner"}},
      {"negative half away from zero", 0, 25, 20, 0, "", "TOP", {"picture 100x4 -38 8 corner"}},
      {"picture beside caption",
       0,
       80,
       24,
       0,
       "Go",
       "GO1",
       {"picture 20x20 5 2 corner", "text Go 25 3.5 78 21.5"}},
      {"wide",
       0,
       120,
       40,
       0,
       "Go",
       "GO1",
       {"picture 20x20 15 10 corner", "text Go 35 11.5 118 29.5"}},
      {"not wide when short",
       0,
       120,
       36,
       0,
       "Go",
       "GO1",
       {"picture 20x20 5 8 corner", "text Go 25 9.5 118 27.5"}},
      {"not wide when narrow",
       0,
       109,
       40,
       0,
       "Go",
       "GO1",
       {"picture 20x20 5 10 corner", "text Go 25 11.5 107 29.5"}},
      {"wide, picture over 24",
       0,
       200,
       30,
       0,
       "Go",
       "TOP",
       {"picture 100x4 47 13 corner", "text Go 147 6.5 198 24.5"}},
      {"pressed",
       0,
       80,
       24,
       pressed,
       "Go",
       "GO1",
       {"picture 20x20 6 3 corner", "text Go 27 4.5 78 21.5"}},
      {"disabled",
       0,
       80,
       24,
       disabled,
       "Go",
       "GO1",
       {"relief 20x20 5 2 corner", "text Go 26 4.5 79 22.5", "text Go 25 3.5 78 21.5"}},
      {"text left",
       kLayoutTextLeft,
       80,
       24,
       0,
       "Go",
       "GO1",
       {"picture 20x20 55 2 corner", "text Go 3 3.5 60 21.5"}},
      {"text left, wide",
       kLayoutTextLeft,
       120,
       40,
       0,
       "Go",
       "GO1",
       {"picture 20x20 85 10 corner", "text Go 3 11.5 85 29.5"}},
      {"adjust", kLayoutAdjust, 40, 30, 0, "Go", "GO1", {"stretched 20x20 3 3 34x24 corner"}},
      {"adjust, pressed",
       kLayoutAdjust,
       40,
       30,
       pressed,
       "Go",
       "GO1",
       {"stretched 20x20 4 4 34x24 corner"}},
      {"adjust, disabled",
       kLayoutAdjust,
       40,
       30,
       disabled,
       "Go",
       "GO1",
       {"relief 20x20 3 3 34x24 corner"}},
      {"adjust, vertical, disabled",
       kLayoutAdjust | vertical,
       40,
       30,
       disabled,
       "Go",
       "GO1",
       {"relief 20x20 4 4 34x24 corner"}},
      {"adjust, no picture", kLayoutAdjust, 40, 30, 0, "Go", "", {}},
      {"vertical",
       vertical,
       60,
       60,
       0,
       "Go",
       "GO1",
       {"picture 20x20 20 8 corner", "text Go 0 35 58 60"}},
      {"vertical, two lines",
       vertical,
       60,
       60,
       0,
       "A\r\nB",
       "GO1",
       {"picture 20x20 20 5 corner", "text A\r\nB 0 23 58 60"}},
      {"vertical, caption only", vertical, 60, 60, 0, "Go", "", {"text Go 0 22 58 60"}},
      {"vertical, picture only", vertical, 60, 60, 0, "", "GO1", {"picture 20x20 20 20 corner"}},
      {"vertical, pressed",
       vertical,
       60,
       60,
       pressed,
       "Go",
       "GO1",
       {"picture 20x20 21 9 corner", "text Go 2 35 58 60"}},
      {"vertical, disabled",
       vertical,
       60,
       60,
       disabled,
       "Go",
       "GO1",
       {"relief 20x20 20 8 corner", "text Go 2 37 58 61", "text Go 0 36 58 60"}},
      {"text above",
       above,
       60,
       60,
       0,
       "Go",
       "GO1",
       {"picture 20x20 20 31 corner", "text Go 0 7 58 31"}},
      {"text above, disabled",
       above,
       60,
       60,
       disabled,
       "Go",
       "GO1",
       {"relief 20x20 20 31 corner", "text Go 2 9 58 32", "text Go 0 8 58 31"}},
  };
  // First asserts that a picture exists exactly when one was named, so a missing resource fails
  // here instead of altering the layout.
  for (const auto& c : cases) {
    ui::ButtonRecord b = button("cmdOk", c.caption, c.picture);
    ASSERT_EQ(bool(b.picture), *c.picture != 0) << c.picture << " missing from the resources";
    b.layout = c.layout;
    paint(b, c.w, c.h, c.state);
    EXPECT_EQ(surface.only({"picture", "stretched", "relief", "text"}), c.drawn) << c.what;
  }
}

// Without the flag the picture's key is taken from its corner. With kLayoutNoTransparency the key
// is the button's back colour when it has one, and otherwise the system button face colour.
TEST_F(ButtonPaint, NoTransparencyKeysOnTheBackgroundColour) {
  const std::string face = clr(ui::system_colour(ui::SystemColour::button_face));
  const struct {
    unsigned layout;
    bool has_back;
    const char* key;
  } cases[] = {
      {0, true, "corner"},
      {ui::kLayoutNoTransparency, true, "1,2,3"},
      {ui::kLayoutNoTransparency, false, nullptr},
  };
  for (const auto& c : cases) {
    ui::ButtonRecord b = button("cmdOk", "", "GO1");
    b.layout = c.layout;
    b.has_back = c.has_back;
    b.back = {1, 2, 3};
    paint(b, 25, 20);
    EXPECT_EQ(surface.only({"picture"}),
              std::vector<std::string>{"picture 20x20 3 0 " + (c.key ? c.key : face)});
  }
}

}  // namespace
