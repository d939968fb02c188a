// Statement recognition and dispatch: the 63-keyword table, the statement
// buffer with its comment rule, template-argument replacement ($n) and the
// handler each keyword reaches.
#include "frontend/interpreter.h"

#include <array>

#include "axes/axis_statements.h"
#include "common/messages.h"
#include "common/statement.h"
#include "data/series_statements.h"
#include "frontend/held_plot.h"
#include "frontend/statements.h"
#include "graphics/draw_statements.h"
#include "graphics/primitives.h"
#include "text/text_statements.h"
#include "threed/contour.h"

namespace k7 {

namespace {

// One row of the dispatch table. Several keywords can share a handler and differ only in the
// variant: XAXIS, YAXIS, ZAXIS and RAXIS all reach stmt_axis. A row that gives no variant hands
// over 0.
struct KeywordEntry {
  const char* name;
  StatementHandler handler;
  int32_t variant = 0; // handed to the handler: which axis, which move or draw
};

// Table order is the keyword index (1-based). A keyword whose statement is not
// built yet reaches stmt_not_implemented with its own index as the variant;
// building it is a change of one row.
constexpr std::array<KeywordEntry, kKeywordCount> kKeywords{{
    {"NAME", stmt_name},                 // 1
    {"STOP", stmt_stop},                 // 2
    {"FRAME", stmt_frame},               // 3
    {"LOAD", stmt_load},                 // 4
    {"XAXIS", stmt_axis, kAxisX},        // 5
    {"YAXIS", stmt_axis, kAxisY},        // 6
    {"TITLE", stmt_title},               // 7
    {"TEXT", stmt_text},                 // 8
    {"WINDOW", stmt_window},             // 9
    {"SYMBOL", stmt_symbol},             // 10
    {"LINE", stmt_line},                 // 11
    {"KEY", stmt_key_contour},           // 12
    {"GRID", stmt_grid},                 // 13
    {"PEN", stmt_pen},                   // 14
    {"ORIGIN", stmt_origin},             // 15
    {"CSIZE", stmt_csize},               // 16
    {"SIZE", stmt_size},                 // 17
    {"MOVE", stmt_move_draw, kMoveAbs},  // 18
    {"XTICKS", stmt_ticks, kAxisX},      // 19
    {"YTICKS", stmt_ticks, kAxisY},      // 20
    {"XLABEL", stmt_axis_title, kAxisX}, // 21
    {"YLABEL", stmt_axis_title, kAxisY}, // 22
    {"XTYPE", stmt_type, kAxisX},        // 23
    {"YTYPE", stmt_type, kAxisY},        // 24
    {"OFFSET", stmt_offset},             // 25
    {"LTYPE", stmt_ltype},               // 26
    {"DRAW", stmt_move_draw, kDrawAbs},  // 27
    {"CIRCLE", stmt_circle},             // 28
    {"POINT", stmt_point},               // 29
    {"INSERT", stmt_insert},             // 30
    {"ARC", stmt_arc},                   // 31
    {"MOVER", stmt_move_draw, kMoveRel}, // 32
    {"DRAWR", stmt_move_draw, kDrawRel}, // 33
    {"ROTATE", stmt_rotate},             // 34
    {"SCALE", stmt_scale},               // 35
    {"SPACE", stmt_space},               // 36
    {"HATCH", stmt_hatch},               // 37
    {"PIE", stmt_pie},                   // 38
    {"FILL", stmt_fill},                 // 39
    {"RECTAN", stmt_rectan},             // 40
    {"ZAXIS", stmt_axis, kAxisZ},        // 41
    {"ZLABEL", stmt_axis_title, kAxisZ}, // 42
    {"ZTICKS", stmt_ticks, kAxisZ},      // 43
    {"ZTYPE", stmt_type, kAxisZ},        // 44
    {"XSIDE", stmt_side, kAxisX},        // 45
    {"YSIDE", stmt_side, kAxisY},        // 46
    {"ZSIDE", stmt_side, kAxisZ},        // 47
    {"STYLE", stmt_style},               // 48
    {"EXIT", stmt_stop},                 // 49
    {"TTICKS", stmt_ticks, kAxisX},      // 50
    {"SET", stmt_set},                   // 51
    {"DEBUG", stmt_debug},               // 52
    {"VERSIO", stmt_version},            // 53
    {"SCAN", stmt_scan},                 // 54
    {"HIDE", stmt_hide},                 // 55
    {"VIEW", stmt_view},                 // 56
    {"RAXIS", stmt_axis, kAxisR},        // 57
    {"PAUSE", stmt_pause},               // 58
    {"INSET", stmt_inset},               // 59
    {"ARROW", stmt_arrow},               // 60
    {"LANDSC", stmt_landsc},             // 61
    {"PORTRA", stmt_portra},             // 62
    {"PRINT", stmt_print},               // 63
}};

// Equals the capacity of the Text<255> statement buffer; longer input lines are cut to it without
// a message.
constexpr int32_t kLineMax = 255;

// The statement buffer ends before a '#' that is not directly preceded by
// '=', '(' or a backslash. In the column expressions of LOAD and SCAN a '#'
// after an operator names a column too (y=#2-#3), so there it goes on.
bool starts_comment(std::string_view line, int32_t i, bool expressions) {
  // A '#' directly after the colon has ':' before it, so it starts a comment and the statement
  // runs with an empty buffer.
  if (at(line, i) != '#') return false;
  const char before = at(line, i - 1);
  // With y=#2-#3 the first '#' follows '=' and stays under every keyword; the second follows '-'
  // and stays only for LOAD and SCAN. Elsewhere the buffer would end at y=#2-.
  if (expressions &&
      (before == '+' || before == '-' || before == '*' || before == '/' || before == '^'))
    return false;
  return before != '=' && before != '(' && before != '\\';
}

// These two must stay equal to the row numbers of LOAD and SCAN in kKeywords, or the looser '#'
// rule moves to other statements.
constexpr int32_t kKeywordLoad = 4;
constexpr int32_t kKeywordScan = 54;

} // namespace

// Gives an empty view for an index outside the table. Otherwise the view refers to a string
// literal, so callers may keep it.
std::string_view keyword_name(int32_t index) {
  if (index < 1 || index > kKeywordCount) return {};
  return kKeywords[static_cast<size_t>(index - 1)].name;
}

void stmt_not_implemented(Context& c, Text<255>&, int32_t kw) {
  statement_not_implemented(c, keyword_name(kw));
}

// Cuts the line, finds the colon, checks the keyword's length, looks it up and copies the rest up
// to a comment. Every return of 0 leaves the buffer empty; a blank line gives 0 silently, the
// other failures after a message.
int32_t K7KWD(Context& c, std::string& line, Text<255>& buffer) {
  buffer.clear();
  if (line.size() > static_cast<size_t>(kLineMax)) line.resize(kLineMax);
  if (K7LEN(line) == 0) return 0;

  // The colon must stand within the first 20 characters; everything before it
  // is upper-cased in the line itself.
  int32_t i = 0;
  // Upper-casing goes along with the search, so text after the colon keeps its case. Without a
  // colon the first 20 characters are already changed when the message below quotes the line.
  for (int32_t k = 1; k <= 20 && k <= static_cast<int32_t>(line.size()); ++k) {
    if (line[static_cast<size_t>(k - 1)] == ':') {
      i = k;
      break;
    }
    K7UPC(line[static_cast<size_t>(k - 1)]);
  }
  if (i == 0) {
    std::string msg = "SYNTAX ERROR: ";
    msg += trimmed(line);
    msg += "(Statement Ignored)";
    // The fixed words come on top of a line of up to 255 characters, so the message can exceed the
    // limit and is cut again.
    if (msg.size() > static_cast<size_t>(kLineMax)) msg.resize(kLineMax);
    K7MSG(c, msg);
    return 0;
  }

  // At least three characters between the first non-blank and the colon.
  int32_t j = 0;
  // Stopping at i - 3 enforces the minimum: in "PEN:" the colon is at 4 and column 1 is tried; in
  // "AB:" it is at 3 and no column is.
  for (int32_t k = 1; k <= i - 3; ++k) {
    if (at(line, k) != ' ') {
      j = k;
      break;
    }
  }
  if (j == 0) {
    K7MSG(c, " Command syntax error.");
    return 0;
  }

  // Only the first six characters of the keyword count.
  const Text<6> keyword{sub(line, j, i - 1)};
  int32_t index = 0;
  for (int32_t k = 1; k <= kKeywordCount; ++k) {
    // Both sides pass through Text<6>, so they compare in the same form: VERSION matches the row
    // VERSIO. Shorter abbreviations do not match; TIT is not TITLE.
    if (keyword.view() == Text<6>{kKeywords[static_cast<size_t>(k - 1)].name}.view()) {
      index = k;
      break;
    }
  }
  if (index == 0) {
    std::string msg = " Invalid instruction: ";
    msg += sub(line, 1, i - 1);
    msg += " (Statement Ignored)";
    K7MSG(c, msg);
    return 0;
  }

  int32_t end = static_cast<int32_t>(line.size());
  // Quotes play no part here: a '#' after a blank ends the statement even inside quoted text,
  // unless a backslash stands before it.
  for (int32_t k = i + 1; k <= static_cast<int32_t>(line.size()); ++k) {
    if (starts_comment(line, k, index == kKeywordLoad || index == kKeywordScan)) {
      end = k - 1;
      break;
    }
  }
  buffer = sub(line, i + 1, end);
  return index;
}

// The string a "b c" d gives the three words a, b c and d. Escapes are left in because K7TARG
// removes them once the word is chosen.
std::vector<TemplateWord> template_words(std::string_view targs) {
  std::vector<TemplateWord> words;
  const int32_t len = K7LEN(targs);
  int32_t pos = 1;
  // Only leading blanks are skipped as a run. Later each blank ends a word, so two blanks between
  // a and b make an empty second word and b becomes number 3.
  while (pos <= len && at(targs, pos) == ' ')
    ++pos;
  while (pos <= len) {
    TemplateWord w;
    if (at(targs, pos) == '"') {
      int32_t q = pos + 1;
      // Without a closing quote the loop stops past the end, and the word takes everything that is
      // left.
      while (q <= len && !(at(targs, q) == '"' && at(targs, q - 1) != '\\'))
        ++q;
      w.text = std::string(sub(targs, pos + 1, q - 1));
      w.rawlen = static_cast<int32_t>(w.text.size());
      pos = q + 2; // past the closing quote and the blank after it
    } else {
      int32_t b = pos;
      while (b <= len && at(targs, b) != ' ')
        ++b;
      w.text = std::string(sub(targs, pos, b - 1));
      w.rawlen = static_cast<int32_t>(w.text.size());
      pos = b + 1;
    }
    words.push_back(std::move(w));
  }
  return words;
}

std::string K7UNES(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      // Stepping over the kept character stops it from being read as an escape itself, so two
      // backslashes leave one. A single backslash at the very end is dropped.
      if (i + 1 < text.size()) out.push_back(text[++i]);
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

// Acts only when '$' is the first character, and reads one digit, so $1 to $9 are reachable and
// $12 means argument 1 followed by 2. With data as first word, "$1,5" becomes "data,5".
void K7TARG(Context& c, Text<255>& buffer) {
  if (buffer(1) != '$') return;
  const int32_t k = buffer.len();
  int32_t n = 0;
  int32_t status = 0;
  K7RINT(c, sub(buffer.view(), 2, 2), 1, status, n);
  bool ok = false;
  if (status == 0 && n >= 1) {
    const std::vector<TemplateWord> words = template_words(c.run.TARGS.view());
    if (static_cast<size_t>(n) <= words.size()) {
      const TemplateWord& w = words[static_cast<size_t>(n - 1)];
      const std::string word = K7UNES(w.text);
      std::string text = word;
      // The check uses the word's length with escapes and a k that still counts the $n itself.
      // When the sum passes 255, as with 200 and 60, the rest of the statement is dropped and only
      // the word remains.
      if (w.rawlen + k <= kLineMax) text += sub(buffer.view(), 3, k);
      buffer = text;
      if (c.run.DEBUGF) K7MSG(c, "Replaced with: " + word);
      ok = true;
    }
  }
  if (!ok) {
    K7MSG(c, "Warning: Argument replacement failed");
    // Blanking $n keeps the other characters in their columns; the statement is still carried out
    // with what remains.
    buffer.set(1, ' ');
    buffer.set(2, ' ');
  }
}

// Works on a copy because K7KWD changes the line. The count rises for blank and rejected lines
// too.
void K7STMT(Context& c, std::string_view line) {
  std::string l(line.substr(0, std::min<size_t>(line.size(), kLineMax)));
  ++c.run.statements;
  Text<255> buf;
  const int32_t index = K7KWD(c, l, buf);
  if (index == 0) return;
  K7TARG(c, buf);
  // Comes after K7TARG, so the buffer offered for holding already contains the argument's text.
  // When it returns true, neither the handler nor after_move is touched.
  if (hold_statement(c, index, buf)) return;
  const KeywordEntry& row = kKeywords[static_cast<size_t>(index - 1)];
  row.handler(c, buf, row.variant);
  // Set after the handler, which therefore still finds the value left by the statement before it.
  // Any dispatched keyword other than MOVE or MOVER clears it.
  c.run.after_move = index == kwMOVE || index == kwMOVER;
}

// Goes straight to the handler: no argument replacement, no holding, and after_move stays as it
// was. An index outside the table is ignored and not counted.
void run_statement(Context& c, int32_t keyword, Text<255>& buf) {
  if (keyword < 1 || keyword > kKeywordCount) return;
  ++c.run.statements;
  const KeywordEntry& row = kKeywords[static_cast<size_t>(keyword - 1)];
  row.handler(c, buf, row.variant);
}

} // namespace k7
