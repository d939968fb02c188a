// Text strings: one escape scanner that splits a text into characters and
// escapes, used both to draw the text character by character from a reference
// point and to measure its width; moves in character cells, text angle
// snapping and justified one-line texts.
#include "text/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/messages.h"
#include "common/numeric.h"
#include "common/text.h"
#include "common/unicode_symbols.h"
#include "devices/device_table.h"
#include "graphics/csize.h"
#include "graphics/dot.h"
#include "graphics/primitives.h"
#include "text/fonts.h"
#include "text/glyphs.h"

namespace k7 {

void K7TA(Context& c, float& angle, float& qangle) {
  if (c.plot.ANYANG) {
    qangle = angle;
    return;
  }
  const float r = angle * 0.0174533f;
  const float s = std::sin(r);
  const float co = std::cos(r);
  if (co > 0.9999f) {
    qangle = angle = 0.0f;
  } else if (s > 0.9999f) {
    qangle = angle = 90.0f;
  } else if (co < -0.9999f) {
    qangle = angle = 180.0f;
  } else if (s < -0.9999f) {
    qangle = angle = 270.0f;
  } else if (co >= 0.707107f) {
    qangle = 0.0f;
  } else if (s >= 0.707107f) {
    qangle = 90.0f;
  } else if (co <= -0.707107f) {
    qangle = 180.0f;
  } else if (s < -0.707107f) {
    qangle = 270.0f;
  } else {
    K7MSG(c, "ERROR in K7TA");
  }
}

void K7CMOV(Context& c, float a, float b) {
  DEVSTATE& d = c.dev;
  const float th = c.text.TXANG * 0.0174533f;
  const float co = std::cos(th), s = std::sin(th);
  const float c2 = std::cos(th + 1.5708f), s2 = std::sin(th + 1.5708f);
  if (a == 0.0f && b == 0.0f) {
    if (co > 0.9999f) {
      d.IYCUR = sat_add(d.IYCUR, -d.ICELLH);
      d.IXCUR = d.IXLAST;
      d.IYLAST = d.IYCUR;
    } else if (s > 0.9999f) {
      d.IXCUR = sat_add(d.IXCUR, d.ICELLH);
      d.IYCUR = d.IYLAST;
      d.IXLAST = d.IXCUR;
    } else if (co < -0.9999f) {
      d.IYCUR = sat_add(d.IYCUR, d.ICELLH);
      d.IXCUR = d.IXLAST;
      d.IYLAST = d.IYCUR;
    } else if (s < -0.9999f) {
      d.IXCUR = sat_add(d.IXCUR, -d.ICELLH);
      d.IYCUR = d.IYLAST;
      d.IXLAST = d.IXCUR;
    } else {
      d.IXCUR = d.IXLAST;
      d.IYCUR = d.IYLAST;
      const float dd = -static_cast<float>(d.ICELLH) / (c.plot.SCALE * d.XPU);
      K7PLTR(c, dd * c2, dd * s2, kPenMove);
      d.IXLAST = d.IXCUR;
      d.IYLAST = d.IYCUR;
    }
    return;
  }
  const int32_t da = to_i32(static_cast<float>(d.ICELLW) * a);
  const int32_t db = to_i32(static_cast<float>(d.ICELLH) * b);
  if (co > 0.9999f) {
    d.IXCUR = sat_add(d.IXCUR, da);
    d.IYCUR = sat_add(d.IYCUR, db);
  } else if (s > 0.9999f) {
    d.IXCUR = sat_add(d.IXCUR, -db);
    d.IYCUR = sat_add(d.IYCUR, da);
  } else if (co < -0.9999f) {
    d.IXCUR = sat_add(d.IXCUR, -da);
    d.IYCUR = sat_add(d.IYCUR, -db);
  } else if (s < -0.9999f) {
    d.IXCUR = sat_add(d.IXCUR, db);
    d.IYCUR = sat_add(d.IYCUR, -da);
  } else {
    // Both components are converted with the X resolution.
    const float f = 1.0f / (c.plot.SCALE * d.XPU);
    const float along = static_cast<float>(d.ICELLW) * a * f;
    const float up = static_cast<float>(d.ICELLH) * b * f;
    K7PLTR(c, along * co + up * c2, along * s + up * s2, kPenMove);
  }
}

void K7ESCV(Context& c, std::string_view str, int32_t& i, int32_t& status, float& value) {
  const char delim = c.files.DELIM;
  for (int32_t j = 3; j <= 33; ++j) {
    if (at(str, static_cast<int64_t>(i) + j) == delim) {
      const std::string_view num =
          sub(str, static_cast<int64_t>(i) + 3, static_cast<int64_t>(i) + j - 1);
      K7GF(c, num, j - 3, status, value);
      i += j;
      return;
    }
  }
  K7MSG(c, "Missing delimiter in font sequence:");
  K7MSG(c, sub(str, i, K7LEN(str)));
  value = 0.0f;
  status = 1;
}

namespace {

// One piece of a text as the escape scanner finds it. An escape starts with a
// backslash; names and numbers end at the text delimiter ("):
//   \+  \-        superscript, subscript      \|          back to the baseline
//   \fB \fI \fN   bold, italic, neither       \fX         font by alias letter
//   \f"name"      font by name                \S"n"       character size
//   \H"n" \V"n"   shift along, shift up       \"name"     special symbol
//   \\  \#        the character itself
struct Piece {
  enum class Kind {
    Char,           // an ordinary character, a backspace included
    Literal,        // \\ or \#
    Up,             // \+
    Down,           // \-
    Baseline,       // \|
    Style,          // \fB, \fI or \fN
    FontLetter,     // \f and any other letter
    FontName,       // \f"name"
    FontUnclosed,   // \f" with no closing delimiter within reach
    Number,         // \S, \H or \V with its number read
    BadNumber,      // \S, \H or \V whose number did not read (K7ESCV said why)
    Symbol,         // \"name"
    SymbolUnclosed, // \" with no closing delimiter in the text
    Unknown,        // a backslash before anything else, or ending the text
  };
  Kind kind = Kind::Char;
  int32_t at = 0;        // position of its first character (an escape's backslash)
  int32_t next = 0;      // position just after it
  char ch = ' ';         // the character; for an escape the letter after the
                         // backslash, for the font pieces the one after \f
  std::string_view name; // FontName, Symbol
  float value = 0.0f;    // Number
};

// Where drawing and measuring a text part ways on the same escapes.
struct ScanRules {
  // The closing delimiter of \f"name" is looked for only as far as a name fits
  // the 30-character font field (drawing), or up to the end of the text
  // (measuring).
  bool font_name_fits_field = false;
  // A BadNumber or Unknown escape is shown as it stands: the scan goes on from
  // its backslash as an ordinary character (drawing). Otherwise it goes on
  // after the backslash and the letter (measuring).
  bool unusable_escape_as_text = false;
};

// Walks t(1..n) and hands each piece in turn to on, which returns false to end
// the walk. Positions past the end of t read as blanks. The number of an S, H
// or V escape is read, with K7ESCV's messages, when the scan reaches it.
template <typename On>
void scan_text(Context& c, std::string_view t, int32_t n, const ScanRules& rules, On&& on) {
  using K = Piece::Kind;
  const char delim = c.files.DELIM;
  const bool utf8_device = device(c).utf8_text;
  int32_t i = 1;
  while (i <= n) {
    Piece p;
    p.at = i;
    p.ch = at(t, i);
    p.next = i + 1;
    if (p.ch == '\\') {
      const char e = at(t, i + 1);
      p.ch = e;
      p.next = i + 2;
      if (e == '+' || e == '-') {
        p.kind = e == '+' ? K::Up : K::Down;
      } else if (e == '|') {
        p.kind = K::Baseline;
      } else if (e == 'f') {
        const char l = at(t, i + 2);
        p.ch = l;
        p.next = i + 3;
        if (l == 'B' || l == 'I' || l == 'N') {
          p.kind = K::Style;
        } else if (l == delim) {
          const int64_t close = find_from(t, delim, i + 3, rules.font_name_fits_field ? i + 33 : n);
          if (close) {
            p.kind = K::FontName;
            p.name = sub(t, i + 3, close - 1);
            p.next = static_cast<int32_t>(close) + 1;
          } else {
            p.kind = K::FontUnclosed;
            p.next = i + 4;
          }
        } else {
          p.kind = K::FontLetter;
        }
      } else if (e == delim) {
        const int64_t close = find_from(t, delim, i + 2, n);
        if (close) {
          p.kind = K::Symbol;
          p.name = sub(t, i + 2, close - 1);
          p.next = static_cast<int32_t>(close) + 1;
        } else {
          p.kind = K::SymbolUnclosed;
        }
      } else if (e == 'S' || e == 'H' || e == 'V') {
        int32_t close = i;
        int32_t status = 0;
        K7ESCV(c, t, close, status, p.value);
        if (status == 0) {
          p.kind = K::Number;
          p.next = close + 1;
        } else {
          p.kind = K::BadNumber;
        }
      } else if (e == '\\' || e == '#') {
        p.kind = K::Literal;
      } else {
        p.kind = K::Unknown;
      }
    } else if (static_cast<unsigned char>(p.ch) >= 0xC2 && !utf8_device) {
      // A UTF-8 character on a device whose fonts have single bytes: its
      // named symbol, the degree sign as a raised small o, anything else "?".
      // Bytes that are not UTF-8 stay single characters, as they always were.
      char32_t u = 0;
      const int len =
          utf8_sequence(t.substr(0, static_cast<size_t>(std::min<int64_t>(n, t.size()))),
                        static_cast<size_t>(i - 1), u);
      if (len > 0) {
        p.next = i + len;
        if (const int32_t idx = symbol_of_char(u)) {
          p.kind = K::Symbol;
          p.name = symbol_name(idx);
        } else if (u == U'\u00B0') {
          Piece up = p, o = p, back = p;
          up.kind = K::Up;
          up.next = up.at;
          o.ch = 'o';
          back.kind = K::Baseline;
          back.at = back.next;
          if (!on(up) || !on(o) || !on(back)) return;
          i = p.next;
          continue;
        } else {
          p.ch = '?';
          auto& warned = c.text.utf8_warned;
          if (std::find(warned.begin(), warned.end(), u) == warned.end()) {
            warned.push_back(u);
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(u));
            K7MSG(c, "Warning: character " + utf8_encode(u) + " (" + code +
                         ") has no symbol on this device; drawn as ?");
          }
        }
      }
    }
    if (!on(p)) return;
    if (rules.unusable_escape_as_text && (p.kind == K::BadNumber || p.kind == K::Unknown)) {
      Piece backslash;
      backslash.at = p.at;
      backslash.ch = '\\';
      backslash.next = p.at + 1;
      if (!on(backslash)) return;
      i = backslash.next;
    } else {
      i = p.next;
    }
  }
}

// \fB and \fI add bold and italic to each other; \fN clears both.
void set_style(DEVSTATE& d, char letter) {
  if (letter == 'B')
    d.BOLD = 1;
  else if (letter == 'I')
    d.ITALIC = 1;
  else
    d.BOLD = d.ITALIC = 0;
}

} // namespace

void K7TEXT(Context& c, std::string_view str, int32_t n, float angle) {
  using K = Piece::Kind;
  DEVSTATE& d = c.dev;
  c.text.TXANG = angle;
  c.plot.TANGLE = angle;
  const int32_t keep_xlast = d.IXLAST, keep_ylast = d.IYLAST;
  int32_t rx = d.IXCUR, ry = d.IYCUR;
  const float s0 = c.plot.CSIZE;
  float size = s0;
  float h = 0.0f;
  int32_t count = 0;
  bool pending = false;
  K7TA(c, c.text.TXANG, c.text.TXQANG);
  if (n <= 0) return;

  // Only str(1..n) is the text; any position past it reads as a blank.
  const std::string_view t = sub(str, 1, n);
  float v = 0.0f;
  float w_last = 0.0f;
  // Positions the pen for the next character. A size change waiting since a
  // super- or subscript or \S takes effect here, and the point reached becomes
  // the new reference point.
  auto place = [&] {
    if (count == 0 && v == 0.0f) return;
    if (pending) {
      if (h != 0.0f)
        K7CMOV(c, h, 0.0f);
      else if (d.IDEBUG >= 2)
        K7MSG(c, "K7TEXT <cr> test1");
      rx = d.IXCUR;
      ry = d.IYCUR;
      h = 0.0f;
      count = 0;
      if (d.IDEBUG >= 3) {
        K7DOT(c, d.IXCUR, d.IYCUR);
        c.plot.IPENUP = 0;
      }
      pending = false;
      K7CSIZ(c, size);
      v = v / 0.77f;
    }
    if (h == 0.0f && v == 0.0f) {
      if (d.IDEBUG >= 2) K7MSG(c, "K7TEXT <cr> test2");
    } else {
      K7CMOV(c, h, v);
    }
  };
  // Draws a character or a named symbol and counts its width.
  auto draw = [&](const std::string& s) {
    const auto len = static_cast<int32_t>(s.size());
    float w = 0.0f;
    K7CWID(c, s, len, w);
    K7GWR(c, s, len);
    h += w;
    w_last = w;
    count += 1;
  };

  constexpr ScanRules kDrawing{.font_name_fits_field = true, .unusable_escape_as_text = true};
  scan_text(c, t, n, kDrawing, [&](const Piece& p) {
    // Each piece starts from the reference point; the moves since it are in h and v.
    d.IXCUR = rx;
    d.IYCUR = ry;
    switch (p.kind) {
    case K::Up:
    case K::Down:
      v += p.kind == K::Up ? 0.3f : -0.3f;
      size *= 0.77f;
      pending = true;
      break;
    case K::Baseline:
      v = 0.0f;
      K7CSIZ(c, s0);
      size = s0;
      break;
    case K::Style:
    case K::FontLetter:
    case K::FontName:
    case K::FontUnclosed:
      if (d.IDEBUG >= 2) K7MSG(c, std::string("Font character is: ") + p.ch);
      if (p.kind == K::Style) {
        set_style(d, p.ch);
      } else if (p.kind == K::FontLetter) {
        K7RFM(c, p.ch);
      } else {
        // A blank key looks the font up by the name in DEVFONT.
        if (p.kind == K::FontName)
          c.files.DEVFONT = p.name;
        else
          K7MSG(c, "Missing delimiter in font sequence.");
        K7RFM(c, ' ');
      }
      break;
    case K::Number:
      if (p.ch == 'S') {
        size = p.value;
        // At the very start the size applies at once; elsewhere it waits for
        // the next character.
        if (p.at == 1)
          K7CSIZ(c, size);
        else
          pending = true;
      } else if (p.ch == 'H') {
        h += p.value;
      } else {
        v += p.value;
      }
      break;
    case K::BadNumber:
      break; // drawn as text from its backslash
    case K::Unknown:
      if (d.IDEBUG >= 1) {
        K7MSG(c, "Warning: unknown TEXT escape sequence.");
        K7MSG(c, "Current string: ");
        K7MSG(c, sub(t, p.at, n));
      }
      break; // drawn as text from its backslash
    case K::Char:
    case K::Literal:
    case K::Symbol:
      if (p.kind == K::Char && p.ch == '\b') {
        // Steps back over the last character drawn; with none counted since
        // the reference point, one whole cell.
        if (count == 0) w_last = 1.0f;
        h -= w_last;
        count -= 1;
        break;
      }
      place();
      draw(p.kind == K::Symbol ? std::string(p.name) : std::string(1, p.ch));
      break;
    case K::SymbolUnclosed:
      place();
      K7MSG(c, "ERROR: Missing delimiter in subroutine TEXT");
      return false; // the rest of the text is not drawn
    }
    return true;
  });
  K7CMOV(c, 1.0f, 0.0f);
  d.IXLAST = keep_xlast;
  d.IYLAST = keep_ylast;
  if (size != s0) K7CSIZ(c, s0);
}

void K7TWID(Context& c, std::string_view str, int32_t n, int32_t& nctrl, float& nup, float& ndown,
            float& width) {
  using K = Piece::Kind;
  DEVSTATE& d = c.dev;
  const Text<30> keep_font = c.files.DEVFONT;
  const int32_t keep_bold = d.BOLD, keep_italic = d.ITALIC;
  const float keep_size = c.plot.CSIZE;
  width = 0.0f;
  nctrl = 0;
  nup = 0.0f;
  ndown = 0.0f;
  float scale = 1.0f;
  const std::string_view t = sub(str, 1, n > 0 ? n : 0);
  const char delim = c.files.DELIM;
  auto cells = [&](const std::string& s) {
    float w = 0.0f;
    K7CWID(c, s, static_cast<int32_t>(s.size()), w);
    return w;
  };

  // Measuring differs from drawing on purpose: super- and subscripts are only
  // counted (nup, ndown), not made smaller; only ordinary characters follow a
  // size escape; a backspace is measured by its width-table entry; escapes that
  // cannot be used are skipped, an unclosed symbol name with them.
  constexpr ScanRules kMeasuring{.font_name_fits_field = false, .unusable_escape_as_text = false};
  scan_text(c, t, n, kMeasuring, [&](const Piece& p) {
    switch (p.kind) {
    case K::Char:
      if (static_cast<unsigned char>(p.ch) <= 31) nctrl += 1;
      width += cells(std::string(1, p.ch)) * scale;
      return true;
    case K::Literal:
      nctrl += 1; // the backslash
      width += cells(std::string(1, p.ch));
      return true;
    case K::Unknown:
      K7MSG(c, "WARNING: Unknown escape sequence");
      K7MSG(c, "Current string: ");
      K7MSG(c, t);
      return true;
    case K::Number:
    case K::BadNumber: {
      // Counted up to the first delimiter in the text, whether the number read or not.
      const int64_t close = find_from(t, delim, p.at + 3, n);
      nctrl += static_cast<int32_t>(close ? close - (p.at + 3) + 1 : 0) + 3;
      if (p.kind == K::BadNumber) return true; // the rest is measured as ordinary characters
      if (p.ch == 'S') {
        K7CSIZ(c, p.value);
        scale = p.value / keep_size;
      } else if (p.ch == 'H') {
        width += p.value * scale;
      } else {
        nup += p.value * scale;
      }
      return true;
    }
    case K::Up:
      nup += 1.0f;
      break;
    case K::Down:
      ndown += 1.0f;
      break;
    case K::Style:
      set_style(d, p.ch);
      break;
    case K::FontLetter:
      // Measuring does not read the font map: the three standard alias
      // letters name their fonts directly, any other letter changes nothing.
      if (p.ch == 'C')
        c.files.DEVFONT = "Courier";
      else if (p.ch == 'H')
        c.files.DEVFONT = "Helvetica";
      else if (p.ch == 'R')
        c.files.DEVFONT = "Times";
      break;
    case K::FontName:
      c.files.DEVFONT = p.name;
      break;
    case K::Symbol:
      width += cells(std::string(p.name));
      break;
    case K::Baseline:
    case K::FontUnclosed:   // the rest is measured as ordinary characters
    case K::SymbolUnclosed: // likewise
      break;
    }
    // All the characters of the other escapes are control characters.
    nctrl += p.next - p.at;
    return true;
  });
  c.files.DEVFONT = keep_font;
  d.BOLD = keep_bold;
  d.ITALIC = keep_italic;
  if (c.plot.CSIZE != keep_size) K7CSIZ(c, keep_size);
  if (d.IDEBUG >= 2) {
    K7MSGR(c, "Printed string width is: ", width);
    K7MSGI(c, "Number of control characters is: ", nctrl);
  }
}

void K7TJUS(Context& c, std::string_view str, int32_t n, int32_t just) {
  K7TEXT(c, " ", 0, 0.0f);
  int32_t nctrl = 0;
  float nup = 0.0f, ndown = 0.0f, w = 0.0f;
  K7TWID(c, str, n, nctrl, nup, ndown, w);
  if (just == 1)
    K7CMOV(c, -w, 0.0f);
  else if (just == 2)
    K7CMOV(c, -w / 2.0f, 0.0f);
  K7TEXT(c, str, n, 0.0f);
}

} // namespace k7
