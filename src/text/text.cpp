// Text strings: the escape scanner that draws a text character by character
// from a reference point, the width measurement of the same texts, moves in
// character cells, text angle snapping and justified one-line texts.
#include "text/text.h"

#include <cmath>
#include <string>

#include "common/numeric.h"
#include "common/messages.h"
#include "common/text.h"
#include "graphics/dot.h"
#include "graphics/primitives.h"
#include "text/csize.h"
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
      K7PLTR(c, dd * c2, dd * s2, 3);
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
    K7PLTR(c, along * co + up * c2, along * s + up * s2, 3);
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

void K7TEXT(Context& c, std::string_view str, int32_t n, float angle) {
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
  const char delim = c.files.DELIM;
  float v = 0.0f;
  float w_last = 0.0f;
  int32_t i = 1;
  while (i <= n) {
    d.IXCUR = rx;
    d.IYCUR = ry;
    bool symbol = false;
    if (at(t, i) == '\\') {
      const char e = at(t, i + 1);
      if (e == '-' || e == '+') {
        v += e == '+' ? 0.3f : -0.3f;
        size *= 0.77f;
        pending = true;
        i += 2;
        continue;
      }
      if (e == '|') {
        v = 0.0f;
        K7CSIZ(c, s0);
        size = s0;
        i += 2;
        continue;
      }
      if (e == 'f') {
        const char l = at(t, i + 2);
        if (d.IDEBUG >= 2) K7MSG(c, std::string("Font character is: ") + l);
        int32_t next = i + 3;
        if (l == 'B') {
          d.BOLD = 1;
        } else if (l == 'I') {
          d.ITALIC = 1;
        } else if (l == 'N') {
          d.BOLD = 0;
          d.ITALIC = 0;
        } else if (l == delim) {
          const int64_t close = find_from(t, delim, i + 3, i + 33);
          if (close) {
            c.files.DEVFONT = sub(t, i + 3, close - 1);
            next = static_cast<int32_t>(close) + 1;
          } else {
            K7MSG(c, "Missing delimiter in font sequence.");
            next = i + 4;
          }
          K7RFM(c, ' ');
        } else {
          K7RFM(c, l);
        }
        i = next;
        continue;
      }
      if (e == delim) {
        symbol = true;
      } else if (e == 'S' || e == 'H' || e == 'V') {
        const int32_t at_i = i;
        int32_t status = 0;
        float value = 0.0f;
        K7ESCV(c, t, i, status, value);
        if (status == 0) {
          if (e == 'S') {
            size = value;
            if (at_i == 1)
              K7CSIZ(c, size);
            else
              pending = true;
          } else if (e == 'H') {
            h += value;
          } else {
            v += value;
          }
          i += 1;
          continue;
        }
        // Unreadable: the backslash and what follows are drawn as ordinary characters.
        i = at_i;
      } else if (e == '\\' || e == '#') {
        i += 1;
      } else {
        if (d.IDEBUG >= 1) {
          K7MSG(c, "Warning: unknown TEXT escape sequence.");
          K7MSG(c, "Current string: ");
          K7MSG(c, sub(t, i, n));
        }
      }
    }
    if (!symbol && at(t, i) == '\b') {
      if (count == 0) w_last = 1.0f;
      h -= w_last;
      count -= 1;
      i += 1;
      continue;
    }
    if (i > n) break;
    // Position the pen for the next character.
    if (count != 0 || v != 0.0f) {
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
    }
    float w = 0.0f;
    if (symbol) {
      const int64_t close = find_from(t, delim, i + 2, n);
      if (!close) {
        K7MSG(c, "ERROR: Missing delimiter in subroutine TEXT");
        break;
      }
      const std::string name(sub(t, i + 2, close - 1));
      const auto len = static_cast<int32_t>(name.size());
      K7CWID(c, name, len, w);
      K7GWR(c, name, len);
      i = static_cast<int32_t>(close) + 1;
    } else {
      const std::string one(1, at(t, i));
      K7CWID(c, one, 1, w);
      K7GWR(c, one, 1);
      i += 1;
    }
    h += w;
    w_last = w;
    count += 1;
  }
  K7CMOV(c, 1.0f, 0.0f);
  d.IXLAST = keep_xlast;
  d.IYLAST = keep_ylast;
  if (size != s0) K7CSIZ(c, s0);
}

void K7TWID(Context& c, std::string_view str, int32_t n, int32_t& nctrl, float& nup, float& ndown,
            float& width) {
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
  int32_t i = 1;
  while (i <= n) {
    const char ch = at(t, i);
    if (ch != '\\') {
      if (static_cast<unsigned char>(ch) <= 31) nctrl += 1;
      float w = 0.0f;
      K7CWID(c, std::string(1, ch), 1, w);
      width += w * scale;
      i += 1;
      continue;
    }
    const char e = at(t, i + 1);
    if (e == '|' || e == '+' || e == '-') {
      if (e == '+') nup += 1.0f;
      if (e == '-') ndown += 1.0f;
      nctrl += 2;
      i += 2;
    } else if (e == 'S' || e == 'H' || e == 'V') {
      const int64_t close = find_from(t, delim, i + 3, n);
      nctrl += static_cast<int32_t>(close ? close - (i + 3) + 1 : 0) + 3;
      const int32_t at_i = i;
      int32_t status = 0;
      float value = 0.0f;
      K7ESCV(c, t, i, status, value);
      if (status != 0) {
        i = at_i + 2; // the rest is measured as ordinary characters
        continue;
      }
      if (e == 'S') {
        K7CSIZ(c, value);
        scale = value / keep_size;
      } else if (e == 'H') {
        width += value * scale;
      } else {
        nup += value * scale;
      }
      i += 1;
    } else if (e == 'f') {
      const char l = at(t, i + 2);
      if (l == delim) {
        const int64_t close = find_from(t, delim, i + 3, n);
        if (close) {
          c.files.DEVFONT = sub(t, i + 3, close - 1);
          nctrl += static_cast<int32_t>(close - i + 1);
          i = static_cast<int32_t>(close) + 1;
        } else {
          nctrl += 4;
          i += 4;
        }
        continue;
      }
      if (l == 'C')
        c.files.DEVFONT = "Courier";
      else if (l == 'H')
        c.files.DEVFONT = "Helvetica";
      else if (l == 'R')
        c.files.DEVFONT = "Times";
      else if (l == 'B')
        d.BOLD = 1;
      else if (l == 'I')
        d.ITALIC = 1;
      else if (l == 'N')
        d.BOLD = d.ITALIC = 0;
      nctrl += 3;
      i += 3;
    } else if (e == '\\' || e == '#') {
      nctrl += 1;
      float w = 0.0f;
      K7CWID(c, std::string(1, e), 1, w);
      width += w;
      i += 2;
    } else if (e == delim) {
      const int64_t close = find_from(t, delim, i + 2, n);
      if (!close) {
        // An unclosed symbol name: the rest is measured as ordinary characters.
        nctrl += 2;
        i += 2;
        continue;
      }
      nctrl += static_cast<int32_t>(close - (i + 2) + 1) + 2;
      const std::string name(sub(t, i + 2, close - 1));
      float w = 0.0f;
      K7CWID(c, name, static_cast<int32_t>(name.size()), w);
      width += w;
      i = static_cast<int32_t>(close) + 1;
    } else {
      K7MSG(c, "WARNING: Unknown escape sequence");
      K7MSG(c, "Current string: ");
      K7MSG(c, t);
      i += 2;
    }
  }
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
