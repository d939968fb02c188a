// The 65 named special symbols with their UC stroke strings, the symbol name
// lookup and the UC stroke interpreter.
#include <cmath>
#include <string>

#include "common/messages.h"
#include "common/numeric.h"
#include "devices/device_table.h"
#include "graphics/primitives.h"
#include "text/glyphs.h"
#include "text/line_style.h"
#include "text/symbol_strokes.h"
#include "text/text.h"

namespace k7 {

namespace {

// A symbol's place in the table is its number, and vector_gwr depends on the order: numbers below
// 58 are drawn as glyph number + 33 of the K7symbols font, those from 58 on from the uc string.
// Moving an entry changes what is drawn.
struct Symbol {
  std::string_view name;
  std::string_view uc;
};

// Greek capitals 1..11, Greek small letters 12..34, mathematical signs
// 35..57, plot markers 58..65 (upper-case names filled, lower-case outlined).
// The strokes of the Greek letters and most signs are generated from the same
// public-domain glyphs as the vector fonts.
constexpr Symbol kSymbols[kSymbolCount] = {
    {"DELTA", "UC4,0,99,-2,8,-2,-8,4,0;"},
    {"GAMMA", kUcGAMMA},
    {"LAMBDA", kUcLAMBDA},
    {"OMEGA", kUcOMEGA},
    {"PHI", kUcPHI},
    {"PI", kUcPI},
    {"PSI", kUcPSI},
    {"SIGMA", kUcSIGMA},
    {"THETA", kUcTHETA},
    {"UPSILON", kUcUPSILON},
    {"XI", kUcXI},
    {"alpha", "UC4,0,99,-1,3,-1,2,-1,0,-1,-1,0,-3,1,-1,1,0,1,1,0.5,3,1,1;"},
    {"beta", kUcbeta},
    {"chi", kUcchi},
    {"delta", kUcdelta},
    {"epsilon", kUcepsilon},
    {"eta", kUceta},
    {"gamma", kUcgamma},
    {"iota", kUciota},
    {"kappa", kUckappa},
    {"lambda", kUclambda},
    {"mu", kUcmu},
    {"nu", kUcnu},
    {"omega", kUcomega},
    {"phi", kUcphi},
    {"pi", kUcpi},
    {"psi", kUcpsi},
    {"rho", kUcrho},
    {"sigma", kUcsigma},
    {"tau", kUctau},
    {"theta", kUctheta},
    {"upsilon", kUcupsilon},
    {"xi", kUcxi},
    {"zeta", kUczeta},
    {"<-", "UC2,3,99,-2,2,2,2,-99,-2,-2,99,4,0;"},
    {"->", kUcRightArrow},
    {"aup", kUcArrowUp},
    {"adown", kUcArrowDown},
    {"+-", "UC1,6,99,4,0,-99,-2,2,99,0,-4,-99,-2,-2,99,4,0;"},
    {">=", kUcGreaterEqual},
    {"<=", kUcLessEqual},
    {"==", kUcIdentical},
    {"!=", kUcNotEqual},
    {"sqrt", kUcsqrt},
    {"inf", kUcinf},
    {"partial", kUcpartial},
    {"grad", kUcgrad},
    {"int", kUcint},
    {"prod", kUcprod},
    {"union", kUcunion},
    {"inter", kUcinter},
    {"subset", kUcsubset},
    {"supset", kUcsupset},
    {"prop", kUcprop},
    {"approx", kUcapprox},
    {"dagger", kUcdagger},
    {"member", kUcmember},
    {"CIRCLE",
     "UC0,2,99,0,3,1,1,2,0,1,-1,0,-3,-1,-1,-2,0,-1,1,.5,-.5,3,0,.5,.5,-4,0,0,.5,4,0,0,.5,-4,0,0,"
     ".5,4,0,0,.5,-4,0,0,.5,4,0,0,.5,-4,0,.5,.5,3,0;"},
    {"SQUARE",
     "UC0,1,99,0,6,4,0,0,-6,-4,0,0,.33,4,0,0,.33,-4,0,0,.33,4,0,0,.33,-4,0,0,.33,4,0,0,.33,-4,0,"
     "0,.33,4,0,0,.33,-4,0,0,.33,4,0,0,.33,-4,0,0,.33,4,0,0,.33,-4,0,0,.33,4,0,0,.33,-4,0,0,.33,"
     "4,0,0,0.33,-4,0,0,.33,4,0;"},
    {"TRIANG",
     "UC99,4,0,-2,8,-2,-8,.125,.5,3.75,0,-.125,.5,-3.5,0,.125,.5,3.25,0,-.125,.5,-3,0,.125,.5,"
     "2.75,0,-.125,.5,-2.5,0,.125,.5,2.25,0,-.125,.5,-2.,0,.125,.5,1.75,0,-.125,.5,-1.5,0,.125,"
     ".5,1.25,0,-.125,.5,-1.,0,.125,.5,.75,0,-.125,.5,-.5,0;"},
    {"DIAMOND",
     "UC2,1,99,-2,3,2,3,2,-3,-2,-3,-.33,.5,.666,0,.333,.5,-1.33,0,-.333,.5,2,0,.333,.5,-2.666,0,"
     "-.333,0.5,3.333,0,.333,.5,-4,0,.333,0.5,3.333,0,-.333,0.5,-2.666,0,.333,.5,2,0,-.333,.5,"
     "-1.33,0,.333,.5,.666,0;"},
    {"circle", "UC0,2,99,0,3,1,1,2,0,1,-1,0,-3,-1,-1,-2,0,-1,1;"},
    {"square", "UC0,1,99,0,6,4,0,0,-6,-4,0;"},
    {"diamond", "UC2,1,99,-2,3,2,3,2,-3,-2,-3;"},
    {"dot", "UC1.5,3.5,99,1,0,0,1,-1,0,0,-1,-99,.5,0,99,0,1,-99,-.5,-.5,99,1,0;"},
};

} // namespace

// Case counts: DELTA gives 1 and delta 15. The longest names have 7 characters, so a longer text,
// such as a full UC string, is turned away before the search.
int32_t K7SYMN(std::string_view name, int32_t n) {
  if (n > 7 || n < 1) return 0;
  const Text<7> key(sub(name, 1, n)); // blank-padded to 7
  for (int32_t i = 0; i < kSymbolCount; ++i) {
    if (Text<7>(kSymbols[i].name).view() == key.view()) return i + 1;
  }
  return 0;
}

// The 0 that K7SYMN returns for an unknown name is outside the range and gives an empty view.
std::string_view symbol_name(int32_t idx) {
  return (idx >= 1 && idx <= kSymbolCount) ? kSymbols[idx - 1].name : std::string_view{};
}

std::string_view symbol_uc(int32_t idx) {
  return (idx >= 1 && idx <= kSymbolCount) ? kSymbols[idx - 1].uc : std::string_view{};
}

// Finds the step's angle counter-clockwise from the x axis, then returns it clockwise from the y
// axis, less rot. The caller therefore takes the sine for x and the cosine for y: step (1, 0) with
// rot 0 gives 1.5708, a move to the right; with rot 1.5708 it gives 0, a move up.
float K7ANGL(Context& c, float rot, float x, float y) {
  float t = 0.0f;
  if (x > 0.0f) {
    t = (y == 0.0f) ? 0.0f : std::atan(y / x);
  } else if (x < 0.0f) {
    // atan covers only the right half plane, so half a turn is added: (-1, 1) gives -0.7854 +
    // 3.1416 = 2.3562.
    t = (y == 0.0f) ? 3.1416f : std::atan(y / x) + 3.1416f;
  } else if (y > 0.0f) {
    t = 1.5708f;
  } else if (y < 0.0f) {
    t = 4.71239f;
  } else {
    K7MSG(c, "K7ANGL ERROR: zero coordinates");
    t = 0.0f;
  }
  return (1.5708f - t) - rot;
}

// After the letters UC come numbers, each ended by a comma or semicolon; a last number without one
// is ignored. They pair up as relative steps dx, dy, with 99 and -99 between them to lower and
// raise the pen. "UC0,1,99,0,6,4,0,0,-6,-4,0;" moves up 1 with the pen raised, then draws a box 4
// wide and 6 high.
void K7UCDR(Context& c, std::string_view str, int32_t n) {
  // A text without the UC prefix draws nothing and leaves the pen where it is, without the
  // one-cell advance.
  if (at(str, 1) != 'U' || at(str, 2) != 'C') return;
  if (c.dev.IDEBUG >= 2) {
    K7MSG(c, "UC string is: ");
    K7MSG(c, sub(str, 1, n));
  }
  const bool vector_kind = c.dev.IFONTK == kFontVector;
  // Vector and scalable fonts follow the exact text angle; the others use the angle K7TA settled
  // on, a right-angle direction unless ANYANG is set.
  const float rot =
      ((vector_kind || device(c).scalable_font) ? c.plot.TANGLE : c.text.TXQANG) * 0.0174533f;

  SolidLines solid(c);
  // Kept so that the closing one-cell move starts from the symbol's origin, wherever the last
  // stroke ended.
  const int32_t ixkeep = c.dev.IXCUR;
  const int32_t iykeep = c.dev.IYCUR;

  // Insets of the 4 x 8 stroke grid inside the character cell.
  const int32_t w = c.dev.ICELLW;
  int32_t xin = 0, yin = 0;
  if (vector_kind) {
    xin = to_i32(0.2143f * static_cast<float>(w));
    yin = to_i32(0.333f * static_cast<float>(w));
  } else if (w > 16) {
    xin = w / 4;
    yin = to_i32(0.333f * static_cast<float>(w));
  } else if (w == 16) {
    xin = 2, yin = 3;
  } else if (w > 8) {
    xin = 2, yin = 2;
  } else if (w == 8) {
    xin = 1, yin = 1;
  } else {
    xin = 0, yin = 1;
  }
  const float qang = c.text.TXQANG;
  // For text running up or down the page, a step along the text lies on the device's y axis, so
  // the two resolutions change places.
  const bool turned = qang == 90.0f || qang == 270.0f;

  bool down = false;
  bool have_dx = false;
  float dx = 0.0f;
  float x0 = 0.0f, y0 = 0.0f;
  std::string field;
  for (int32_t i = 3; i <= n; ++i) {
    const char ch = at(str, i);
    if (ch != ',' && ch != ';') {
      // Characters after the ninth of a field are dropped without a message.
      if (field.size() < 9) field.push_back(ch);
      continue;
    }
    // 4 is passed on as "4." while .33 stays as it is.
    if (field.find('.') == std::string::npos) field.push_back('.');
    int32_t status = 0;
    float v = 0.0f;
    K7GF(c, field, static_cast<int32_t>(field.size()), status, v);
    field.clear();
    // Strokes already drawn remain, but the line type and pen end up as they would after a good
    // string.
    if (status != 0) {
      c.dev.IXCUR = ixkeep;
      c.dev.IYCUR = iykeep;
      solid.restore();
      K7CMOV(c, 1.0f, 0.0f);
      K7MSG(c, "ERROR: UC string");
      return;
    }
    // Values of 99 and beyond are pen switches, never lengths, and leave a waiting dx untouched.
    if (v >= 99.0f) {
      down = true;
    } else if (v <= -99.0f) {
      down = false;
    } else if (!have_dx) {
      // With a 16-unit cell and no vector font, one x unit is (16 - 3) / 4 = 3.25 device units.
      dx = static_cast<float>(w - yin) / 4.0f * v;
      have_dx = true;
    } else {
      float dy = static_cast<float>(w - xin) / 8.0f * v;
      if (vector_kind) dy *= 1.1765f;
      have_dx = false;
      float ddx = 0.0f, ddy = 0.0f;
      if (turned) {
        ddx = dx / c.dev.YPU;
        ddy = dy / c.dev.XPU;
      } else {
        ddx = dx / c.dev.XPU;
        ddy = dy / c.dev.YPU;
      }
      // Length and direction are taken after the conversion by resolution, so turning the step
      // does not distort it.
      const float r = std::sqrt(ddx * ddx + ddy * ddy);
      const float a = K7ANGL(c, rot, ddx, ddy);
      const float x1 = x0 + r * std::sin(a);
      const float y1 = y0 + r * std::cos(a);
      K7SEG(c, x0, y0, x1, y1, down ? 2 : 3);
      x0 = x1;
      y0 = y1;
    }
  }
  // Called ahead of the final move; the destructor then finds nothing left to restore.
  solid.restore();
  c.dev.IXCUR = ixkeep;
  c.dev.IYCUR = iykeep;
  K7CMOV(c, 1.0f, 0.0f);
}

} // namespace k7
