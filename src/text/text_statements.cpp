// The text statements TITLE, TEXT and PRINT, the SYMBOL statement, the CSIZE
// statement and the FONT option of SET.
#include "text/text_statements.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/channels.h"
#include "common/messages.h"
#include "common/statement.h"
#include "graphics/csize.h"
#include "graphics/primitives.h"
#include "text/fonts.h"
#include "text/text.h"

namespace k7 {

namespace {

// The channel a TEXT statement reads its file on.
constexpr int32_t kUnitTextFile = 10;

// Draws one text line and starts the next one.
void text_line(Context& c, std::string_view line, float angle) {
  K7TEXT(c, line, K7LEN(line), angle);
  K7CMOV(c, 0.0f, 0.0f);
}

} // namespace

// The pen goes to the middle of the top edge, UPTITLE above it. K7TWID then measures the title in
// character widths, the same unit K7CMOV takes, so moving back by w / 2 centres it at the current
// character size without converting to inches.
void stmt_title(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  const int32_t l = K7LEN(buf);
  // Centred above the plot area. A 3-D picture is fitted into the same area
  // (the X and Y axis lengths), so its title stands where a flat plot's does;
  // lifting it by the Z axis's length times its angle put it off the page.
  const float x = c.st.XLEN / 2.0f;
  const float y = c.st.YLEN + c.text.UPTITLE;
  K7PLOT(c, x, y, kPenMove);
  int32_t nctrl = 0;
  float nup = 0.0f, ndown = 0.0f, w = 0.0f;
  K7TWID(c, buf, l, nctrl, nup, ndown, w);
  // A title with no printed width only causes a warning: K7TEXT is still called, from the position
  // the pen was given above.
  if (w == 0.0f) {
    K7MSG(c, "Warning: TITLE string");
  } else {
    // Centred, and raised half a line for every subscript.
    K7CMOV(c, -w / 2.0f, ndown / 2.0f);
  }
  K7TEXT(c, buf, l, 0.0f);
}

// The field before the comma is either a line count or a file name, and the field after it is the
// angle. All of it is decoded first, so a bad angle or a file that cannot be opened ends the
// statement before anything is drawn.
void stmt_text(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  const int32_t l = K7LEN(buf);
  float angle = 0.0f;
  // The comma is looked for in the first 50 characters only; p = 0 means none was found, and the
  // whole argument is then the count or the name.
  const int64_t p = find_from(buf, ',', 1, 50);
  bool lines_mode = false;
  int32_t n = 0;
  std::string name;
  // Sets n only when the field reads as an integer, and takes a negative count by its size. A
  // false result makes the caller treat the same field as a file name.
  auto lines_count = [&](int64_t len) {
    int32_t status = 0, value = 0;
    K7RINT(c, sub(buf, 1, len), static_cast<int32_t>(len), status, value);
    if (status != 0) return false;
    n = value < 0 ? -value : value;
    if (c.run.DEBUGF) K7MSGR(c, "Print lines: ", static_cast<float>(n));
    return true;
  };
  if (p == 0) {
    // Only a field of one or two characters is tried as a count, so 99 is the largest and "100" is
    // taken as a file name.
    lines_mode = l <= 2 && lines_count(l);
    if (!lines_mode) name = std::string(sub(buf, 1, l));
  } else {
    // The limit is 3 because p counts the comma too: in "12,90" p is 3, the first two characters
    // give n = 12, and the angle is read from position 4 with length 5 - 3 = 2.
    lines_mode = p <= 3 && lines_count(p - 1);
    if (!lines_mode) name = std::string(sub(buf, 1, p - 1));
    int32_t status = 0;
    K7GF(c, sub(buf, p + 1, l), static_cast<int32_t>(l - p), status, angle);
    if (status != 0) {
      K7MSG(c, "ERROR: in TEXT statement or file not found.");
      return;
    }
  }
  if (!lines_mode) {
    // A relative name is looked for beside the command file.
    std::string path = name;
    // INDIR is joined as it stands, so it has to bring its own trailing separator.
    if (!c.run.INDIR.empty() && !name.starts_with('/')) path = c.run.INDIR + name;
    if (!c.io.open(kUnitTextFile, path, OpenMode::Read)) {
      K7MSG(c, "ERROR: in TEXT statement or file not found.");
      return;
    }
    if (c.run.DEBUGF) {
      K7MSG(c, "Print file:");
      K7MSG(c, path);
    }
    name = path;
  }
  // With length 0 nothing is drawn but the angle is set, so it takes effect even if no line
  // follows.
  K7TEXT(c, " ", 0, angle);
  if (c.run.DEBUGF) K7MSGR(c, "With text angle: ", angle);
  std::string line;
  if (!lines_mode) {
    std::FILE* f = c.io.file(kUnitTextFile);
    bool error = false;
    // The loop ends both at the end of the file and on a read failure; only the error flag tells
    // them apart. Lines drawn before a failure stay on the page.
    while (read_line(f, line, 255, &error))
      text_line(c, line, angle);
    if (error) {
      K7MSG(c, "ERROR: reading TEXT file.  File name:");
      K7MSG(c, name);
    }
    c.io.close(kUnitTextFile);
    return;
  }
  if (c.run.DEBUGF) K7MSGR(c, "Printing next lines: ", static_cast<float>(n));
  for (int32_t k = 0; k < n; ++k) {
    if (!read_line(c.io.file(c.io.INCHAN), line, 255)) {
      K7MSG(c, "ERROR: reading TEXT lines or unexpected EOF.");
      return;
    }
    // These lines are taken from the command stream, so each must be counted or source_line would
    // fall behind by n.
    ++c.run.source_line;
    text_line(c, line, angle);
  }
}

void stmt_print(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  const int32_t l = K7LEN(buf);
  int64_t p = find_from(buf, ',', 1, l);
  // Without a comma p is put one past the end, so that p - 1 is the full length. For "Hello,R" p
  // is 6: five characters are drawn, right-aligned.
  if (p == 0) p = l + 1;
  char j = at(buf, p + 1);
  K7UPC(j);
  // Only the character directly after the comma counts, in either case. Anything else there, a
  // blank included, means left-aligned; p <= l makes sure there was a comma at all.
  const int32_t just = (p <= l && j == 'R') ? 1 : (p <= l && j == 'C') ? 2 : 0;
  K7TJUS(c, buf, static_cast<int32_t>(p - 1), just);
}

// The first field settles SYMTXT and where the remaining fields begin; these then give SYMSIZ and
// SYMI2. Bad input is replaced by usable values rather than leaving the old symbol in force.
void stmt_symbol(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  InterpState& st = c.st;
  const int64_t l = K7LEN(buf);
  const char delim = c.files.DELIM;
  // A value of 0 here would make plot_series_3d leave out the error bars.
  st.SYMI1 = 1;
  int64_t p = find_from(buf, ',', 1, l);
  if (p == 0) p = l + 1;
  int64_t rest = p + 1; // where the expansion field starts

  // The word is compared in upper case and cut to 8 characters, the length of TRIANGLE, so a
  // longer word that begins with TRIANGLE matches as well.
  const std::string field8 = upper(sub(buf, 1, std::min<int64_t>(p - 1, 8)));
  const Text<8> word(field8);
  if (p - 1 <= 1) {
    // An empty field becomes a blank, which the range test below rejects, so it ends up as "o".
    const char ch = p == 2 ? at(buf, 1) : ' ';
    const auto code = static_cast<unsigned char>(ch);
    if (code < 33 || code > 126 || ch == '"' || ch == '\'' || ch == '`') {
      K7MSG(c, "Invalid symbol specified.");
      K7MSG(c, "Using symbol: o");
      st.SYMTXT = "o";
    } else {
      st.SYMTXT = std::string(1, ch);
    }
  } else if (word == "CIRCLE" || word == "SQUARE" || word == "TRIANGLE" || word == "DIAMOND" ||
             word == "DOT") {
    std::string name = word == "TRIANGLE" ? "TRIANG"
                       : word == "DOT"    ? "dot"
                                          : std::string(word.str());
    // The name is stored as a text escape: with % as delimiter, SQUARE becomes \%SQUARE%.
    st.SYMTXT = std::string("\\") + delim + name + delim;
  } else {
    debug_msg(c, "USING USER DEFINED SYMBOL.");
    // Starting at 4 skips the opening delimiter, which may be the second or third character, so
    // that the closing one is found.
    const int64_t k = find_from(buf, delim, 4, l);
    if (k != 0) {
      const int64_t end = at(buf, 2) == 'f' ? k + 1 : k;
      st.SYMTXT = sub(buf, 1, end);
      // The fields are located again from the end of the symbol, because the first comma may lie
      // inside it. In "\%SUN%,0.5" end is 6 and the expansion starts at 8.
      rest = end + 2;
      if (at(buf, 1) != '\\' && at(buf, 2) != delim) {
        K7MSG(c, "USER DEFINED CHARACTER ERROR IN SYMBOL");
        K7MSG(c, "STATEMENT.  INCLUDE DELIMITER SEQUENCE.");
      }
    } else if (at(buf, 2) == 'U' || at(buf, 3) == 'U') {
      K7MSG(c, "Missing delimiter in user symbol.");
      K7MSG(c, "Substituting X");
      st.SYMTXT = "X";
    } else if (at(buf, 2) == 'f' && l >= 4) {
      // The third character goes to K7RFM at once and only the fourth is stored, so SYMTXT holds
      // no escape.
      K7RFM(c, at(buf, 3));
      st.SYMTXT = std::string(1, at(buf, 4));
    } else {
      K7MSG(c, "Unknown symbol string.");
      K7MSG(c, "Substituting X");
      st.SYMTXT = "X";
    }
  }

  // Expansion and increment.
  const std::string_view more = sub(buf, rest, l);
  bool bad = false;
  if (more.empty()) {
    st.SYMSIZ = c.text.CHSIZE;
    st.SYMI2 = 1;
  } else {
    const size_t comma = more.find(',');
    std::string_view f1 = more.substr(0, comma);
    std::string_view f2 =
        comma == std::string_view::npos ? std::string_view{} : more.substr(comma + 1);
    if (f1.size() > 20) f1 = f1.substr(0, 20);
    if (f2.size() > 20) f2 = f2.substr(0, 20);
    int32_t status = 0;
    float expansion = st.SYMSIZ;
    K7GF(c, f1, static_cast<int32_t>(f1.size()), status, expansion);
    int32_t increment = 1;
    bool inc_bad = false;
    if (comma != std::string_view::npos) {
      int32_t s2 = 0;
      K7RINT(c, f2, static_cast<int32_t>(f2.size()), s2, increment);
      inc_bad = s2 != 0;
    }
    // A bad expansion or a negative increment resets both values, while an unreadable increment
    // keeps the expansion and becomes 1. An increment of 0 is accepted; K7CRV3 then draws no
    // symbols.
    if (status != 0 || expansion <= 0.0f || (!inc_bad && increment < 0)) {
      bad = true;
      st.SYMSIZ = c.text.CHSIZE;
      st.SYMI2 = 1;
    } else if (inc_bad) {
      bad = true;
      st.SYMSIZ = expansion;
      st.SYMI2 = 1;
    } else {
      st.SYMSIZ = expansion;
      st.SYMI2 = increment;
    }
  }
  if (bad) K7MSG(c, "ERROR: SYMBOL statement");
  if (c.run.DEBUGF) {
    K7MSGP(c, "Using symbol string: ");
    K7MSG(c, st.SYMTXT.view());
    K7MSGR(c, "Symbol expansion: ", st.SYMSIZ);
    K7MSGI(c, "Symbol increment: ", st.SYMI2);
  }
}

void stmt_csize(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  float s = 0.0f;
  const std::string_view field = trimmed(buf);
  // The size must be above zero; on failure the previous size stays in force.
  if (field.empty() || !read_real(c, field, s) || s <= 0.0f) {
    K7MSG(c, "ERROR: CSIZE statement");
    return;
  }
  // CHSIZE is stored besides being passed to K7CSIZ because stmt_symbol uses it as the default
  // expansion.
  c.text.CHSIZE = s;
  if (c.run.DEBUGF) K7MSGR(c, "The character size is now: ", s);
  K7CSIZ(c, s);
}

// Both values must be readable before the pen moves. Two zeros start a new line, as K7CMOV
// defines.
void stmt_space(Context& c, Text<255>& arg, int32_t) {
  const std::string_view buf = arg.view();
  float a = 0.0f, b = 0.0f;
  if (!two_values(c, arg_field(buf), a, b)) {
    K7MSG(c, "ERROR: Character SPACE statement");
    return;
  }
  K7CMOV(c, a, b);
}

// Only the first letter counts, in either case; any other letter leaves the font type unchanged
// without a message.
void set_font(Context& c, SetValue& s) {
  char k = s.value(1);
  K7UPC(k);
  if (k == 'P') {
    debug_msg(c, "SET: Font type to PRINTER");
    c.dev.IFONTK = kFontDevice;
  } else if (k == 'B') {
    debug_msg(c, "SET: Font type to BITMAP");
    c.dev.IFONTK = kFontBitmap;
  } else if (k == 'V') {
    debug_msg(c, "SET: Font type to VECTOR");
    c.dev.IFONTK = kFontVector;
  }
}

void set_up_title(Context& c, SetValue& s) {
  if (!set_value_real(c, s, c.text.UPTITLE)) return;
  if (c.run.DEBUGF) K7MSGR(c, "SET: Uptitle to ", c.text.UPTITLE);
}

// A delimited symbol keeps in SYMTXT the delimiter it was built with, so the order of SET
// DELIMITER and SYMBOL matters.
void K7DELM(Context& c, std::string_view t) {
  c.files.DELIM = at(t, 1);
}

void set_delimiter(Context& c, SetValue& s) {
  // The value is upper-cased by now, so a letter delimiter is an upper-case one.
  K7DELM(c, s.value.view());
}

} // namespace k7
