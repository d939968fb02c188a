// LOAD and SCAN: the argument text and its specifiers, reading the data set
// into the point buffer and its scratch file, the three phases the
// interpreter asks for, and the end of the statement.
#include "data/load.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/budget.h"
#include "common/messages.h"
#include "common/statement.h"
#include "data/arithmetic.h"
#include "data/autoscale.h"
#include "data/column_expr.h"
#include "data/dates.h"
#include "data/delimited.h"
#include "data/json_records.h"
#include "data/reader.h"
#include "data/series.h"
#include "devices/page.h"
#include "graphics/csize.h"

namespace k7 {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a data file for reading. Only a regular file is a data file (a FIFO
// would wait for a writer, a device might never end), and never a file this
// run writes its messages to, which would grow as it is read.
FilePtr open_data_file(Context& c, const std::string& path) {
  if (path.empty()) return nullptr;
  const int fd = c.os.open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0 || !regular_file(fd)) return nullptr;
  if (c.io.is_message_file(fd)) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, "r");
  if (!f) {
    ::close(fd);
    return nullptr;
  }
  return FilePtr(f);
}

// What the specifiers ask of each input line beyond the pattern table: whole
// expressions per slot, and the count of points with a missing value.
struct ReadPlan {
  std::array<std::optional<ColumnExpr>, kSlots> expr;
  int64_t missing = 0;

  // A date column read into X: ISO 8601 texts (recognised in a delimited or
  // JSON file), texts by a format (x=date(#n,"FORMAT")), or Unix seconds
  // (x=time(#n)).
  enum class Dates { None, Iso, Format, Epoch } dates = Dates::None;
  std::string date_format;
  // The X axis's date encoding when it has one before the read; otherwise
  // the values are days after the first date until the data set's span
  // chooses the encoding.
  bool axis_known = false;
  DateAxis axis;
  bool have_first = false;
  double first = 0.0;
  int64_t bad_dates = 0;
};

// The value of a date column for the X array: the instant (Unix seconds) in
// the axis's encoding, or days after the data set's first date.
double date_value(ReadPlan& plan, double seconds) {
  if (plan.axis_known) return date_to_axis(plan.axis, seconds);
  if (!plan.have_first) {
    plan.have_first = true;
    plan.first = seconds;
  }
  return (seconds - plan.first) / 86400.0;
}

// The items of a specifier list: split at the commas outside quotes and
// parentheses.
std::vector<std::string> specifier_items(const std::string& specs) {
  std::vector<std::string> items;
  size_t start = 0;
  int32_t depth = 0;
  bool quoted = false;
  for (size_t i = 0; i <= specs.size(); ++i) {
    const char ch = i < specs.size() ? specs[i] : ',';
    if (ch == '"') quoted = !quoted;
    if (quoted && i < specs.size()) continue;
    if (ch == '(') ++depth;
    if (ch == ')' && depth > 0) --depth;
    if (ch == ',' && (depth == 0 || i == specs.size())) {
      items.push_back(specs.substr(start, i - start));
      start = i + 1;
    }
  }
  return items;
}

std::string lower_text(std::string_view t) {
  std::string r(t);
  for (char& ch : r)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return r;
}

// Finds x=time(COLUMN) or x=date(COLUMN,"FORMAT") in the specifier list as
// written (the format keeps its letter case), notes it in the plan and puts
// x=COLUMN in its place, so that the column is found as any other. False,
// after the error lines, for a date specifier that cannot be read.
bool take_date_specifier(Context& c, std::string& specs, ReadPlan& plan) {
  std::vector<std::string> items = specifier_items(specs);
  bool found = false;
  for (std::string& item : items) {
    const std::string_view t = trimmed_both(item);
    if (t.size() < 2 || (t[0] != 'x' && t[0] != 'X') || t[1] != '=') continue;
    const std::string_view e = trimmed_both(t.substr(2));
    const std::string head = lower_text(e.substr(0, 5));
    if (head != "time(" && head != "date(") continue;
    const bool is_date = head == "date(";
    auto fail = [&](const std::string& what, size_t at) {
      K7MSG(c, "ERROR: LOAD specifier X=" + std::string(e) + ": " + what + " at position " +
                   std::to_string(at + 1) + ".");
      // The item goes, so that no other reading of it adds its own error.
      item.clear();
      specs.clear();
      for (const std::string& other : items)
        if (!other.empty()) specs += (specs.empty() ? "" : ",") + other;
      return false;
    };
    if (found) return fail("a second date specifier", 0);
    found = true;
    // The column: up to the comma or the closing parenthesis outside quotes.
    size_t i = 5;
    bool quoted = false;
    while (i < e.size() && (quoted || (e[i] != ',' && e[i] != ')'))) {
      if (e[i] == '"') quoted = !quoted;
      ++i;
    }
    const std::string column(trimmed_both(e.substr(5, i - 5)));
    if (column.size() < 2 || column[0] != '#') return fail("a column (#n or #name) expected", 5);
    std::string format;
    if (is_date) {
      if (i >= e.size() || e[i] != ',') return fail("a format after the column expected", i);
      ++i;
      while (i < e.size() && e[i] == ' ')
        ++i;
      if (i >= e.size() || e[i] != '"') return fail("a format in double quotes expected", i);
      const size_t close = e.find('"', i + 1);
      if (close == std::string_view::npos) return fail("the format's closing quote missing", i);
      format = std::string(e.substr(i + 1, close - i - 1));
      std::string why;
      if (!check_date_format(format, why)) return fail(why, i + 1);
      i = close + 1;
      while (i < e.size() && e[i] == ' ')
        ++i;
    }
    if (i >= e.size() || e[i] != ')') return fail("')' expected", i);
    if (!trimmed_both(e.substr(i + 1)).empty()) return fail("nothing may follow ')'", i + 1);
    plan.dates = is_date ? ReadPlan::Dates::Format : ReadPlan::Dates::Epoch;
    plan.date_format = format;
    item = "x=" + column;
  }
  if (!found) return true;
  specs.clear();
  for (const std::string& item : items)
    specs += (specs.empty() ? "" : ",") + item;
  return true;
}

// Reads the text of a date field into the X column's value. Empty fields and
// missing words are missing values; a text that is no date for its format is
// one too, with an error for the first of a data set.
double date_field(Context& c, ReadPlan& plan, std::string_view field, int64_t line, int32_t column,
                  std::string_view place = "line") {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string_view t = field_trim(field);
  if (t.empty() || missing_token(t)) return nan;
  double seconds = 0.0;
  bool ok = false;
  if (plan.dates == ReadPlan::Dates::Format) {
    ok = parse_date_format(t, plan.date_format, seconds);
  } else if (plan.dates == ReadPlan::Dates::Epoch) {
    ok = field_number(t, c.data.DECIMAL, seconds);
  } else {
    ok = parse_iso_date(t, seconds);
  }
  if (!ok) {
    if (plan.bad_dates++ == 0) {
      const std::string form = plan.dates == ReadPlan::Dates::Format
                                   ? "the format \"" + plan.date_format + "\""
                               : plan.dates == ReadPlan::Dates::Epoch ? "Unix seconds"
                                                                      : "an ISO 8601 date";
      K7MSG(c, "ERROR: bad date \"" + std::string(t) + "\" for " + form + " in " + c.data.NAME +
                   " " + std::string(place) + " " + std::to_string(line) + " column " +
                   std::to_string(column) + ".");
    }
    return nan;
  }
  return date_value(plan, seconds);
}

// Puts a value of the X date column into both column stores.
void set_date_column(Context& c, int32_t column, double v) {
  c.data.COLD[column - 1] = v;
  c.data.COLS[column - 1] = std::fabs(v) <= std::numeric_limits<float>::max()
                                ? static_cast<float>(v)
                                : std::numeric_limits<float>::quiet_NaN();
}

// The end of an expression that starts at start: the next comma outside
// quotes and parentheses.
size_t expression_end(const std::string& specs, size_t start) {
  int32_t depth = 0;
  bool quoted = false;
  for (size_t i = start; i < specs.size(); ++i) {
    const char ch = specs[i];
    if (ch == '"') quoted = !quoted;
    if (quoted) continue;
    if (ch == '(') ++depth;
    if (ch == ')' && depth > 0) --depth;
    if (ch == ',' && depth == 0) return i;
  }
  return std::string::npos;
}

// The column the pattern table reads: the integer right after the '#' at h,
// 1 to 9. False when there is none.
bool table_column(const std::string& e, size_t h, int32_t& col) {
  size_t j = h + 1;
  if (j < e.size() && (e[j] == '+' || e[j] == '-')) ++j;
  const size_t digits = j;
  while (j < e.size() && e[j] >= '0' && e[j] <= '9')
    ++j;
  int32_t v = 0;
  if (!(j > digits && parse_int(std::string_view(e).substr(h + 1, j - h - 1), v) && v >= 1 &&
        v <= kMaxColumns))
    return false;
  col = v;
  return true;
}

// Whether the table's own reading takes the expression: one '#' and a column
// 1 to 9 that the pattern expressions handle, or a constant.
bool pattern_expression(const std::string& e) {
  const size_t h = e.find('#');
  if (h == std::string::npos) {
    float v = 0.0f;
    return gf_value(e, static_cast<int32_t>(e.size()), v);
  }
  int32_t col = 0;
  return e.find('#', h + 1) == std::string::npos && table_column(e, h, col) &&
         arithmetic_accepts(e);
}

// Finds one key in the upper-cased specifier list and fills its column and
// expression: the pattern table's reading where it takes the expression,
// otherwise a whole expression (full). False on a syntax error (after the
// error lines).
bool extract_key(Context& c, const std::string& specs, std::string_view key, int32_t& col,
                 Text<40>& expr, std::optional<ColumnExpr>& full) {
  full.reset();
  const size_t pos = specs.find(key);
  if (pos == std::string::npos) {
    col = -1;
    expr.clear();
    return true;
  }
  const size_t start = pos + key.size();
  const size_t stop = specs.find(',', start);
  const std::string e =
      specs.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
  expr = e;
  if (c.run.DEBUGF) K7MSG(c, "Expression buffer: " + e);
  ExprError why;
  if (!pattern_expression(e)) {
    const size_t end = expression_end(specs, start);
    const std::string whole =
        specs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    ColumnExpr x;
    if (x.parse(whole, why)) {
      col = x.max_column();
      expr.clear();
      // A column by number alone (#12) is read as the table's columns are.
      if (!x.is_plain_column() || x.needs_names()) full = std::move(x);
      return true;
    }
  }
  bool ok = false;
  const size_t h = e.find('#');
  if (h != std::string::npos) {
    ok = table_column(e, h, col);
  } else {
    int32_t st = 0;
    float v = 0.0f;
    K7GF(c, e, static_cast<int32_t>(e.size()), st, v);
    if (st == 0) {
      col = 0;
      ok = true;
    }
  }
  if (!ok) {
    K7MSG(c, "ERROR: Syntax in LOAD specifier for: " + std::string(key));
    K7MSG(c, "Bad buffer: " + specs);
  }
  if (!why.what.empty())
    K7MSG(c, "ERROR: LOAD specifier " + std::string(key) + e + ": " + why.what + " at position " +
                 std::to_string(why.position) + ".");
  return ok;
}

void usage_block(Context& c, std::string_view text) {
  K7MSG(c, "ERROR: Improper LOAD syntax.");
  K7MSG(c, "BAD BUFFER: ");
  K7MSG(c, text);
  K7MSG(c, "The statement was ignored.");
  K7MSG(c, "To use the default file formats:");
  K7MSG(c, "LOAD:filename");
  K7MSG(c, "Example arithmetic:");
  K7MSG(c, "LOAD:filename,x=#1,y=log(#2)");
  K7MSG(c, "Error bars:");
  K7MSG(c, "LOAD:filename,y=#1,x=#3,sx=#4,sy=#5");
  K7MSG(c, "For PIE charts (slices/colors/attrib):");
  K7MSG(c, "LOAD:filename,s=#1,c=#2,a=#3");
}

void clear_for_read(DataState& d) {
  d.scratch.close(); // a leftover scratch file never mixes with a new data set
  d.NPTS = 0;
  d.NOFF = 0;
  for (int32_t s = 0; s < kSlots; ++s) {
    d.ICOL[s] = -1;
    d.EXPR[s].clear();
  }
  d.NCOLS = 0;
  d.XERR = d.YERR = d.ZERR = false;
  d.STDINF = false;
  d.EOFIN = false;
  d.EQX = d.EQY = false;
  d.NAME.clear();
  for (Extremes& e : d.EXT)
    e = Extremes{};
  d.NEWMX = d.NEWMY = 1;
  d.IGX = d.IGY = 0;
}

// Arithmetic, range comparison and polar conversion of the block in memory.
void process_block(Context& c, int32_t n, bool last) {
  DataState& d = c.data;
  for (int32_t s = 0; s < kSlots; ++s)
    array_arithmetic(c, d.A[s].data(), n, d.EXPR[s].view());
  compare_ranges(c, n);
  const int32_t style = c.st.STYLE;
  if (style == kStylePolar || style == kStyleCylinder) {
    debug_msg(c, last ? "Converting from polar coordinates." : "Converting from polar cordinates.");
    for (int32_t i = 0; i < n; ++i) {
      const float angle = d.X[i], radius = d.Y[i];
      d.X[i] = radius * std::cos(angle);
      d.Y[i] = radius * std::sin(angle);
    }
  }
}

void track(Extremes& e, float v, int32_t g, int32_t* newmax) {
  if (std::isnan(v)) return; // a missing value is no extreme
  if (std::isnan(e.MAXV)) {
    // The data set's first values were missing: this is the first value.
    e = Extremes{v, v, g, g};
    return;
  }
  if (v > e.MAXV) {
    e.MAXV = v;
    e.IMAX = g;
    if (newmax) ++*newmax;
  }
  if (v < e.MINV) {
    e.MINV = v;
    e.IMIN = g;
  }
}

// A value worked out in double precision as a point's real; one beyond the
// real range is missing, as no number is.
float to_real(double v) {
  return std::fabs(v) <= std::numeric_limits<float>::max()
             ? static_cast<float>(v)
             : std::numeric_limits<float>::quiet_NaN();
}

// Once a data set of dates is read: the X values, days after its first date
// until now, become the encoding its span calls for, and the X axis a date
// axis in it. Nothing to do when the axis had its encoding before the read.
void settle_dates(Context& c, ReadPlan& plan) {
  DataState& d = c.data;
  AxisState& x = c.st.X;
  if (plan.dates == ReadPlan::Dates::None || plan.axis_known || !plan.have_first) return;
  if (c.st.STYLE != kStyle2D) return;
  Extremes& e = d.EXT[kX];
  if (std::isnan(e.MINV) || std::isnan(e.MAXV)) return;
  constexpr double kDay = 86400.0;
  const DateAxis ax = date_axis_for(plan.first + e.MINV * kDay, plan.first + e.MAXV * kDay);
  const std::function<float(float)> map = [&](float v) {
    return std::isnan(v) ? v
                         : to_real(date_to_axis(ax, plan.first + static_cast<double>(v) * kDay));
  };
  for (int32_t i = 0; i < d.NPTS; ++i)
    d.X[i] = map(d.X[i]);
  if (d.scratch.is_open() && !d.scratch.rewrite_slot(kX, d.NOFF, map)) {
    K7MSG(c, "ERROR: LOAD Scratch file");
    d.scratch.close();
  }
  e.MINV = map(e.MINV);
  e.MAXV = map(e.MAXV);
  RangePair& r = d.R[kX];
  if (r.LOW <= r.HIGH) {
    r.LOW = map(r.LOW);
    r.HIGH = map(r.HIGH);
  }
  if (!x.AUTO)
    K7MSG(
        c,
        "Warning: " + d.NAME +
            ": dates on an X axis with numeric limits; write the XAXIS limits as dates, or AUTO.");
  x.DATEU = ax.unit;
  x.DATE0 = ax.base;
}

// Whether a point of this style may hold a missing value: a series or a
// polar line breaks there; pies, grids and 3-D data leave the point out.
bool keeps_gaps(int32_t style) {
  return style == kStyle2D || style == kStylePolar;
}

// Stores one point's column values (vals; dvals the same in double precision
// for the whole expressions) in the next place of the block. A point with a
// missing value is counted, and left out where the style has no gaps.
void store_point(Context& c, ReadPlan& plan, const float* vals, const double* dvals) {
  DataState& d = c.data;
  const InterpState& s = c.st;
  const int32_t i = d.NPTS;
  const int32_t g = d.NOFF + i + 1; // global point number
  const bool gridded =
      (s.STYLE == kStyle3D && s.IGRID3 == 1) || (s.STYLE == kStyleContour && s.CGRID);
  float v6[kSlots];
  bool missing = false;
  for (int32_t k = 0; k < kSlots; ++k) {
    const int32_t col = d.ICOL[k];
    float v = static_cast<float>(g);
    if (plan.expr[k]) {
      v = to_real(plan.expr[k]->eval(dvals, d.NCOLS));
    } else if (col >= 1) {
      v = vals[col - 1];
    }
    missing = missing || std::isnan(v);
    v6[k] = v;
  }
  if (missing) {
    ++plan.missing;
    if (!keeps_gaps(s.STYLE)) return;
  }
  if (gridded) {
    d.IGX = d.IGX % (s.NX > 0 ? s.NX : 1) + 1;
    d.IGY = d.IGY % (s.NY > 0 ? s.NY : 1) + 1;
  }
  for (int32_t k = 0; k < kSlots; ++k) {
    float v = v6[k];
    if (d.ICOL[k] < 1 && !plan.expr[k] && gridded && k == kX)
      v = static_cast<float>(d.IGX);
    else if (d.ICOL[k] < 1 && !plan.expr[k] && gridded && k == kY)
      v = static_cast<float>(d.IGY);
    d.A[k][i] = v;
  }
  if (s.STYLE == kStylePie) {
    d.SX[i] = std::trunc(d.SX[i]);
    d.SY[i] = d.ICOL[kSY] >= 1 ? std::trunc(d.SY[i]) : 0.0f;
  }
  d.NPTS = i + 1;
  grant_data_point(c);
  const bool with_z = s.STYLE == kStyle3D || s.STYLE == kStyleContour;
  if (g == 1) {
    const int32_t n = with_z ? 3 : 2;
    for (int32_t k = 0; k < n; ++k)
      d.EXT[k] = Extremes{d.A[k][i], d.A[k][i], g, g};
  } else {
    track(d.EXT[kX], d.X[i], g, &d.NEWMX);
    track(d.EXT[kY], d.Y[i], g, &d.NEWMY);
    if (with_z) track(d.EXT[kZ], d.Z[i], g, nullptr);
  }
  if (with_z && d.NPTS == 2) {
    d.EQX = d.X[0] == d.X[1];
    d.EQY = d.Y[0] == d.Y[1];
  }
}

enum class Flush { Done, EndData, Fail };

// Moves the full block to the scratch file, opening it the first time.
Flush flush_block(Context& c) {
  DataState& d = c.data;
  if (!d.scratch.is_open()) {
    if (!d.scratch.open(c.os.temp_file())) {
      K7MSG(c, "ERROR opening scratch file.");
      if (c.st.STYLE == kStyle2D) return Flush::EndData;
      K7MSG(c, "Plot terminated.");
      return Flush::Fail;
    }
    debug_msg(c, "Buffer exceeded - opened scratch file.");
  }
  process_block(c, d.NPTS, false);
  if (!d.scratch.append(d.A, d.NPTS)) {
    K7MSG(c, "ERROR: LOAD Scratch file");
    d.scratch.close();
    return Flush::Fail;
  }
  d.NOFF += d.NPTS;
  d.NPTS = 0;
  return Flush::Done;
}

void debug_summary(Context& c) {
  const DataState& d = c.data;
  K7MSG(c, "Total points: " + std::to_string(d.NOFF) + "  File: " + d.NAME);
  const int32_t style = c.st.STYLE;
  if (style == kStylePie) {
    for (int32_t i = 0; i < d.NPTS; ++i)
      K7MSGR(c, "Pie slice value: ", d.X[i]);
  } else if (style == kStylePolar || style == kStyleCylinder) {
    K7MSGR(c, "Theta-low: ", d.R[kX].LOW);
    K7MSGR(c, "Theta-high: ", d.R[kX].HIGH);
    K7MSGR(c, "Radius-low: ", d.R[kY].LOW);
    K7MSGR(c, "Radius-high: ", d.R[kY].HIGH);
  } else if (style == kStyle3D || style == kStyleContour) {
    K7MSGR(c, "Z-LOW: ", d.R[kZ].LOW);
    K7MSGR(c, "Z-HIGH: ", d.R[kZ].HIGH);
  } else {
    K7MSGR(c, "X-LOW: ", d.R[kX].LOW);
    K7MSGR(c, "X-HIGH: ", d.R[kX].HIGH);
    K7MSGR(c, "Y-LOW: ", d.R[kY].LOW);
    K7MSGR(c, "Y-HIGH: ", d.R[kY].HIGH);
  }
  K7MSG(c, "Finished scanning data.");
}

// The last block of a data set: its arithmetic and ranges, and the scratch
// file completed. Returns the status.
int32_t finish_read(Context& c) {
  DataState& d = c.data;
  process_block(c, d.NPTS, true);
  if (d.scratch.is_open() && !d.scratch.append(d.A, d.NPTS)) {
    K7MSG(c, "ERROR: LOAD Scratch file");
    d.scratch.close();
    return 2;
  }
  d.NOFF += d.NPTS;
  if (c.run.DEBUGF) debug_summary(c);
  return 0;
}

// finish_read, then the dates of the data set settled.
int32_t finish_dates(Context& c, ReadPlan& plan) {
  const int32_t st = finish_read(c);
  if (st == 0) settle_dates(c, plan);
  return st;
}

// Names the data file and line of a reading error.
void where_in_data(Context& c, std::string_view name, int64_t line) {
  K7MSG(c, " Data file " + std::string(name) + ", line " + std::to_string(line) + ".");
}

// The separator of a data file read as delimited text, or 0 for the plain
// reader: by SET SEPARATOR, else by the name's ending (.csv, .tsv).
bool ends_with_no_case(std::string_view name, std::string_view tail) {
  if (name.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    char ch = name[name.size() - tail.size() + i];
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (ch != tail[i]) return false;
  }
  return true;
}

char file_separator(const DataState& d, std::string_view name) {
  if (d.SEPMODE == 1) return d.SEPCH;
  if (d.SEPMODE == 2) return 0;
  if (ends_with_no_case(name, ".csv")) return ',';
  if (ends_with_no_case(name, ".tsv") || ends_with_no_case(name, ".tab")) return '\t';
  return 0;
}

// Gives the named columns of the whole expressions their numbers from the
// header, and sizes the column store. False, after the error, for a name the
// header does not have.
bool resolve_columns(Context& c, ReadPlan& plan, const std::vector<std::string>& header,
                     int64_t header_line) {
  DataState& d = c.data;
  for (int32_t k = 0; k < kSlots; ++k) {
    if (!plan.expr[k] || !plan.expr[k]->needs_names()) continue;
    std::string unknown;
    if (plan.expr[k]->resolve(header, unknown)) {
      d.ICOL[k] = plan.expr[k]->max_column();
      // A name alone is that column: read as a numbered one is.
      if (plan.expr[k]->is_plain_column()) plan.expr[k].reset();
      continue;
    }
    if (header.empty()) {
      K7MSG(c, "ERROR: " + d.NAME + ": no header line names its columns, so #" + unknown +
                   " cannot be found.");
    } else {
      std::string names;
      for (const std::string& h : header)
        names += (names.empty() ? "" : ", ") + h;
      K7MSG(c, "ERROR: " + d.NAME + ", line " + std::to_string(header_line) + ": no column named " +
                   unknown + "; the columns are: " + names);
    }
    return false;
  }
  for (int32_t k = 0; k < kSlots; ++k)
    if (d.ICOL[k] > d.NCOLS) d.NCOLS = d.ICOL[k];
  d.COLS.assign(static_cast<size_t>(d.NCOLS), 0.0f);
  d.COLD.assign(static_cast<size_t>(d.NCOLS), 0.0);
  return true;
}

bool needs_names(const ReadPlan& plan) {
  for (const auto& e : plan.expr)
    if (e && e->needs_names()) return true;
  return false;
}

// The warnings a data file earns once: the lines without numbers passed over
// before its data, and the points with a missing value.
void skipped_lines_warning(Context& c, int64_t count, int64_t first) {
  if (count <= 0) return;
  K7MSG(c, "Warning: " + c.data.NAME + ", line " + std::to_string(first) + ": " +
               std::to_string(count) + (count == 1 ? " line" : " lines") +
               " without numbers before the data skipped.");
}

void missing_warning(Context& c, const ReadPlan& plan) {
  if (plan.missing <= 0) return;
  K7MSG(c, "Warning: " + c.data.NAME + ": " + std::to_string(plan.missing) +
               (plan.missing == 1 ? " point" : " points") + " with a missing value skipped.");
}

// The lines without numbers before a data file's data: a title, a header
// naming the columns, a units line. The header is the first of them that
// holds names alone, as many as the first data line has fields (else the
// first with that many words, else the first); the others are passed over
// with one warning.
struct LeadingLine {
  int64_t line = 0;
  std::vector<std::string> words;
};
constexpr size_t kMaxLeadingLines = 1000; // kept to choose the header from

bool names_only(const std::vector<std::string>& words) {
  for (const std::string& w : words) {
    double v = 0.0;
    if (field_number(w, '.', v)) return false;
  }
  return true;
}

void choose_header(Context& c, const std::vector<LeadingLine>& lead, size_t data_fields,
                   std::vector<std::string>& header, int64_t& header_line) {
  if (lead.empty()) return;
  // A title such as "Run 7" may have as many words as the data have columns:
  // a line of names alone is the better header.
  size_t h = 0;
  while (h < lead.size() && !(lead[h].words.size() == data_fields && names_only(lead[h].words)))
    ++h;
  if (h == lead.size()) {
    h = 0;
    while (h < lead.size() && lead[h].words.size() != data_fields)
      ++h;
  }
  if (h == lead.size()) h = 0;
  header = lead[h].words;
  header_line = lead[h].line;
  const int64_t first = lead[h == 0 && lead.size() > 1 ? 1 : 0].line;
  skipped_lines_warning(c, static_cast<int64_t>(lead.size()) - 1, first);
}

// Adds one point to the block, moving a full block to the scratch file
// first. False when the data set ends here (Fail sets status 2).
bool add_point(Context& c, ReadPlan& plan, Flush& f) {
  DataState& d = c.data;
  f = Flush::Done;
  // A full block moves to the scratch file only when one more point comes,
  // so a data set of exactly 2048 points stays in memory.
  if (d.NPTS == kBlock) {
    f = flush_block(c);
    if (f != Flush::Done) return false;
  }
  store_point(c, plan, d.COLS.data(), d.COLD.data());
  return true;
}

// Reads a delimited data file: a header, comment lines and blank lines, then
// one point per record; a field that is empty, a missing word or text is a
// missing value. Returns the status (2 no data).
int32_t read_delimited(Context& c, ReadPlan& plan, std::FILE* f, char sep, int64_t& line) {
  DataState& d = c.data;
  DelimitedReader rd(f, sep);
  std::vector<std::string_view> fields;
  std::vector<std::string> header;
  std::vector<LeadingLine> lead;
  int64_t header_line = 0;
  bool data = false;
  for (;;) {
    const DelimitedReader::Record r = rd.next(fields);
    if (r == DelimitedReader::Record::End) break;
    line = rd.line();
    if (r == DelimitedReader::Record::Error) {
      if (d.NPTS == 0 && d.NOFF == 0) {
        K7MSG(c, "NO data values!");
        where_in_data(c, d.NAME, line);
        return 2;
      }
      K7MSG(c, "ERROR: Reading data point.");
      K7MSG(c, "Will use the values read so far.");
      where_in_data(c, d.NAME, line);
      break;
    }
    const std::string_view first = field_trim(fields[0]);
    if (fields.size() == 1 && first.empty()) continue; // a blank line
    if (!first.empty() && first[0] == '#') continue;   // a comment line
    if (!data) {
      double v = 0.0;
      bool number = false;
      for (std::string_view fld : fields)
        number = number || field_number(fld, d.DECIMAL, v) || parse_iso_date(field_trim(fld), v);
      if (!number) {
        if (lead.size() < kMaxLeadingLines) {
          LeadingLine l{line, {}};
          for (std::string_view fld : fields)
            l.words.emplace_back(field_trim(fld));
          lead.push_back(std::move(l));
        }
        continue;
      }
      data = true;
      choose_header(c, lead, fields.size(), header, header_line);
      if (!resolve_columns(c, plan, header, header_line)) return 0;
    }
    const int32_t xcol = d.ICOL[kX];
    const bool xfield = xcol >= 1 && static_cast<size_t>(xcol) <= fields.size();
    if (plan.dates == ReadPlan::Dates::None && xfield && !plan.expr[kX] && d.NOFF + d.NPTS == 0) {
      // A column of ISO dates read as X is a date column without being named one.
      double v = 0.0;
      const std::string_view fx = field_trim(fields[static_cast<size_t>(xcol - 1)]);
      if (!field_number(fx, d.DECIMAL, v) && parse_iso_date(fx, v))
        plan.dates = ReadPlan::Dates::Iso;
    }
    for (int32_t i = 0; i < d.NCOLS; ++i) {
      double v = std::numeric_limits<double>::quiet_NaN();
      if (plan.dates != ReadPlan::Dates::None && i == xcol - 1) {
        v = date_field(c, plan, xfield ? fields[static_cast<size_t>(i)] : std::string_view(), line,
                       i + 1);
      } else if (static_cast<size_t>(i) < fields.size() && !field_number(fields[i], d.DECIMAL, v)) {
        v = std::numeric_limits<double>::quiet_NaN();
      }
      d.COLD[i] = v;
      d.COLS[i] = to_real(v);
    }
    Flush fl;
    if (!add_point(c, plan, fl)) {
      if (fl == Flush::Fail) return 2;
      break;
    }
  }
  // Lines but no number: no data. An empty file is no fault, as in a plain one.
  if (!data && line > 0) {
    K7MSG(c, "NO data values!");
    where_in_data(c, d.NAME, line);
    return 2;
  }
  return 0;
}

// Reads a JSON data file: its records' keys name the columns, each record is
// one point. Returns the status (2 no data).
int32_t read_json(Context& c, ReadPlan& plan, std::FILE* f) {
  DataState& d = c.data;
  bool stopped = false; // a record could not be stored
  bool unknown = false; // a name is unknown: no points, as after a specifier error
  bool any = false;
  auto header = [&](const std::vector<std::string>& names) {
    if (resolve_columns(c, plan, names, 1)) return true;
    unknown = true;
    return false;
  };
  auto row = [&](const std::vector<double>& values, const std::vector<std::string>& texts) {
    any = true;
    const int32_t xcol = d.ICOL[kX];
    const bool xtext = xcol >= 1 && static_cast<size_t>(xcol) <= texts.size() &&
                       !texts[static_cast<size_t>(xcol - 1)].empty();
    if (plan.dates == ReadPlan::Dates::None && xtext && !plan.expr[kX] && d.NOFF + d.NPTS == 0) {
      // A key of ISO dates read as X is a date column, as in a delimited file.
      double t = 0.0;
      if (parse_iso_date(texts[static_cast<size_t>(xcol - 1)], t))
        plan.dates = ReadPlan::Dates::Iso;
    }
    for (int32_t i = 0; i < d.NCOLS; ++i) {
      const double v = static_cast<size_t>(i) < values.size()
                           ? values[static_cast<size_t>(i)]
                           : std::numeric_limits<double>::quiet_NaN();
      d.COLD[i] = v;
      d.COLS[i] = to_real(v);
    }
    if (plan.dates == ReadPlan::Dates::Epoch && xcol >= 1 && !std::isnan(d.COLD[xcol - 1])) {
      set_date_column(c, xcol, date_value(plan, d.COLD[xcol - 1]));
    } else if (plan.dates != ReadPlan::Dates::None && plan.dates != ReadPlan::Dates::Epoch &&
               xcol >= 1) {
      // Dates in JSON are strings; an error names the record by its number.
      const std::string_view t =
          xtext ? std::string_view(texts[static_cast<size_t>(xcol - 1)]) : std::string_view();
      set_date_column(c, xcol, date_field(c, plan, t, d.NOFF + d.NPTS + 1, xcol, "record"));
    }
    Flush fl;
    if (add_point(c, plan, fl)) return true;
    stopped = fl == Flush::Fail;
    return false;
  };
  const JsonRead r = read_json_records(f, header, row);
  if (unknown) return 0;
  if (stopped) return 2;
  if (!r.ok) {
    K7MSG(c, any ? "ERROR: Reading data point." : "NO data values!");
    if (any) K7MSG(c, "Will use the values read so far.");
    K7MSG(c, " Data file " + d.NAME + ", byte " + std::to_string(r.byte) + ": " + r.error);
    if (!any) return 2;
  } else if (!any) {
    K7MSG(c, "NO data values!");
    K7MSG(c, " Data file " + d.NAME + ": no array of records.");
    return 2;
  }
  return 0;
}

// The lines of a plain data file before its first number: comment lines,
// blank lines and lines without numbers, of which one may be the header
// (else the last comment line names the columns, as in "# time temp").
// Leaves the first data line held in the work buffer. False when the file
// holds lines but no number (a file of blank lines holds no data and no
// fault: true, nothing held).
bool plain_file_start(Context& c, const DataInput& in, std::vector<std::string>& header,
                      int64_t& header_line, bool& held) {
  DataState& d = c.data;
  std::vector<LeadingLine> lead;
  LeadingLine comment;
  DataInput all = in;
  all.file_rules = false; // the comment lines are looked at here
  for (;;) {
    const int st = next_data_line(all, d.line);
    if (st <= 0) return lead.empty() && comment.line == 0 ? (held = false, true) : false;
    if (K7LEN(d.line) == 0) continue;
    if (comment_line(d.line)) {
      comment = LeadingLine{*in.lines, header_words(d.line)};
      continue;
    }
    if (starts_with_number(d.line)) break;
    if (lead.size() < kMaxLeadingLines)
      lead.push_back(LeadingLine{*in.lines, header_words(d.line)});
  }
  choose_header(c, lead, header_words(d.line).size(), header, header_line);
  if (header_line == 0 && comment.line > 0) {
    header = comment.words;
    header_line = comment.line;
  }
  held = true;
  return true;
}

// Dates by a format are read from delimited files only: their texts may
// hold blanks, which part the values of a plain file. True, after the error,
// when a plain source is asked for them.
bool format_dates_in_plain(Context& c, const ReadPlan& plan) {
  if (plan.dates != ReadPlan::Dates::Format) return false;
  K7MSG(c, "ERROR: " + c.data.NAME +
               ": dates by a format are read from delimited files (.csv, .tsv or SET "
               "SEPARATOR).");
  return true;
}

// The read phase: returns the status (0, 1 file not opened, 2 no data).
int32_t read_phase(Context& c, std::string_view buf) {
  DataState& d = c.data;
  const int32_t style = c.st.STYLE;
  clear_for_read(d);

  // Data source and specifier list.
  // Blanks around the name are padding, never part of it (" d.dat ,y=#2").
  const std::string_view text = trimmed_both(buf);
  const size_t comma = text.find(',');
  const size_t equals = text.find('=');
  bool stream = false; // the data follow in the command stream
  std::string_view source;
  std::string specs;
  if (comma == std::string_view::npos && equals == std::string_view::npos) {
    stream = text.empty();
    if (stream) debug_msg(c, "Data points from input stream.");
    source = text;
    specs = style == kStylePie ? "s=#1"
            : (style == kStyle3D || style == kStyleContour || style == kStyleCylinder)
                ? "x=#1,y=#2,z=#3"
                : "x=#1,y=#2";
  } else if (at(text, 2) == '=') {
    stream = true;
    specs = std::string(text);
  } else {
    source = trimmed_both(text.substr(0, comma));
    if (comma != std::string_view::npos) specs = std::string(text.substr(comma + 1));
  }
  ReadPlan plan;
  int32_t errors = 0;
  if (!take_date_specifier(c, specs, plan)) ++errors;
  if (c.st.X.DATEU != 0) {
    plan.axis_known = true;
    plan.axis = DateAxis{c.st.X.DATEU, c.st.X.DATE0};
  }
  specs = upper(specs);

  // Specifiers.
  static constexpr std::string_view kKeys[kSlots] = {"X=", "Y=", "Z=", "SX=", "SY=", "SZ="};
  for (int32_t k = 0; k < kSlots; ++k)
    if (!extract_key(c, specs, kKeys[k], d.ICOL[k], d.EXPR[k], plan.expr[k])) ++errors;
  if (style == kStylePie) {
    static constexpr std::string_view kPieKeys[3] = {"S=", "C=", "A="};
    static constexpr int32_t kPieSlots[3] = {kX, kSX, kSY};
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t slot = kPieSlots[k];
      if (!extract_key(c, specs, kPieKeys[k], d.ICOL[slot], d.EXPR[slot], plan.expr[slot]))
        ++errors;
    }
  }
  for (int32_t k = 0; k < kSlots; ++k)
    if (d.ICOL[k] > d.NCOLS) d.NCOLS = d.ICOL[k];
  if (style != kStylePie) {
    d.XERR = d.ICOL[kSX] != -1;
    d.YERR = d.ICOL[kSY] != -1;
    d.ZERR = d.ICOL[kSZ] != -1;
    if (d.XERR) debug_msg(c, "X-error bar flag set");
    if (d.YERR) debug_msg(c, "Y-error bar flag set");
  }
  if (errors > 0) {
    // The statement loads nothing, but it is still a LOAD: the axes, frame
    // and grids that wait for it are drawn and the plot phase finds no points.
    usage_block(c, text);
    return 0;
  }
  d.COLS.assign(static_cast<size_t>(d.NCOLS), 0.0f);
  d.COLD.assign(static_cast<size_t>(d.NCOLS), 0.0);

  // Open the data source.
  FilePtr file;
  std::optional<BlockReader> block; // a plain data file is read by blocks
  DataInput in;
  int64_t file_lines = 0;
  in.lines = &file_lines;
  bool held = false;
  if (stream) {
    in.f = c.io.file(c.io.INCHAN);
    in.command_stream = true;
    in.lines = &c.run.source_line;
    d.NAME = "(input stream)";
  } else if (source.substr(0, 5) == "STDIN") {
    in.f = c.io.file(kUnitStdin);
    c.io.stdin_read = true;
    d.STDINF = true;
    d.NAME = "STDIN";
  } else {
    // A name with a directory of its own is used as it is; any other name is
    // looked for beside the command file.
    d.NAME = at(source, 1) == '/' ? std::string(source) : c.run.INDIR + std::string(source);
    file = open_data_file(c, d.NAME);
    if (!file) {
      K7MSG(c, "ERROR opening file: ");
      K7MSG(c, d.NAME);
      return 1;
    }
    in.f = file.get();
    in.file_rules = true;
    in.held = &held;
    if (ends_with_no_case(source, ".json")) {
      const int32_t st = read_json(c, plan, file.get());
      file.reset();
      missing_warning(c, plan);
      return st != 0 ? st : finish_dates(c, plan);
    }
    if (const char sep = file_separator(d, source); sep != 0) {
      const int32_t st = read_delimited(c, plan, file.get(), sep, file_lines);
      file.reset();
      missing_warning(c, plan);
      return st != 0 ? st : finish_dates(c, plan);
    }
    if (format_dates_in_plain(c, plan)) return 0;
    block.emplace(file.get());
    in.block = &*block;
    std::vector<std::string> header;
    int64_t header_line = 0;
    if (!plain_file_start(c, in, header, header_line, held)) {
      K7MSG(c, "NO data values!");
      where_in_data(c, d.NAME, file_lines);
      return 2;
    }
    if (!resolve_columns(c, plan, header, header_line)) return 0;
  }
  if (needs_names(plan) && !resolve_columns(c, plan, {}, 0)) return 0;
  if (!file && format_dates_in_plain(c, plan)) return 0;

  // Read the points.
  for (;;) {
    float* vals = d.COLS.data();
    // Unix seconds are read in double precision: a float holds them only to
    // within minutes.
    const bool epoch = plan.dates == ReadPlan::Dates::Epoch;
    const PointRead r = in.f
                            ? read_point(in, d.line, d.NCOLS, vals, epoch ? d.COLD.data() : nullptr)
                            : PointRead::End;
    if (r == PointRead::End) {
      if (in.command_stream) {
        debug_msg(c, "EOF on input stream!");
        d.EOFIN = true;
      }
      break;
    }
    if (r == PointRead::Error) {
      if (d.NPTS == 0 && d.NOFF == 0) {
        K7MSG(c, "NO data values!");
        if (file) where_in_data(c, d.NAME, file_lines);
        return 2;
      }
      if (file) {
        K7MSG(c, "ERROR: Reading data point.");
        K7MSG(c, "Will use the values read so far.");
        where_in_data(c, d.NAME, file_lines);
      } else {
        debug_msg(c, "Read points from the input stream.");
      }
      break;
    }
    if (!epoch) {
      for (int32_t i = 0; i < d.NCOLS; ++i)
        d.COLD[i] = vals[i];
    } else if (d.ICOL[kX] >= 1 && !std::isnan(d.COLD[d.ICOL[kX] - 1])) {
      set_date_column(c, d.ICOL[kX], date_value(plan, d.COLD[d.ICOL[kX] - 1]));
    }
    Flush fl;
    if (!add_point(c, plan, fl)) {
      if (fl == Flush::Fail) return 2;
      break;
    }
  }
  file.reset();
  missing_warning(c, plan);
  return finish_dates(c, plan);
}

// Walks the data set block by block: the buffer when it holds everything,
// otherwise the scratch file from its first record.
void plot_phase(Context& c, BlockPlotter plot_block) {
  DataState& d = c.data;
  plot_begin(c);
  if (!d.scratch.is_open()) {
    plot_block(c, d.NPTS, true);
    return;
  }
  if (!d.scratch.rewind()) {
    K7MSG(c, "ERROR: LOAD Scratch file");
    return;
  }
  int32_t left = d.NOFF;
  for (bool first = true; left > 0; first = false) {
    const int32_t n = left < kBlock ? left : kBlock;
    if (!d.scratch.read(d.A, n)) {
      K7MSG(c, "ERROR: LOAD Scratch file");
      return;
    }
    d.NPTS = n;
    plot_block(c, n, first);
    left -= n;
  }
}

// The end of a LOAD: character size and scratch file back to normal, and a
// command stream that ended inside the data ends the run once what was drawn
// is safely written.
void end_statement(Context& c) {
  DataState& d = c.data;
  K7CSIZ(c, c.text.CHSIZE); // symbols of the plot phase change the size
  c.run.NEWFIL = false;
  if (d.scratch.is_open()) {
    d.scratch.close();
    debug_msg(c, "Closed scratch file.");
  }
  if (d.EOFIN && !d.STDINF) {
    K7MSG(c, "Unexpected EOF on input! STOP");
    int32_t pause = c.st.IPAUSE;
    K7ENDP(c, pause);
    c.io.flush_all();
    c.request_stop(1);
  }
}

} // namespace

int32_t read_data_set(Context& c, std::string_view buf) {
  return read_phase(c, buf);
}

void end_load(Context& c) {
  end_statement(c);
}

bool walk_data_set(Context& c, const std::function<void(int32_t n, int32_t offset)>& fn) {
  DataState& d = c.data;
  if (!d.scratch.is_open()) {
    fn(std::clamp(d.NPTS, int32_t{0}, kBlock), 0);
    return true;
  }
  auto fail = [&] {
    K7MSG(c, "ERROR: LOAD Scratch file");
    return false;
  };
  if (!d.scratch.rewind()) return fail();
  const int32_t total = d.NOFF;
  for (int32_t offset = 0; offset < total; offset += kBlock) {
    const int32_t n = std::min(total - offset, kBlock);
    if (!d.scratch.read(d.A, n)) return fail();
    fn(n, offset);
  }
  // Back to the first block, as the plot phase had it.
  const int32_t first = std::min(total, kBlock);
  if (!d.scratch.rewind() || !d.scratch.read(d.A, first)) return fail();
  d.NPTS = first;
  return true;
}

void set_separator(Context& c, SetValue& s) {
  DataState& d = c.data;
  const std::string_view v = s.value.view();
  const char one = s.kept(1);
  if (v.starts_with("AUTO")) {
    d.SEPMODE = 0;
  } else if (v.starts_with("NONE") || v.starts_with("OFF")) {
    d.SEPMODE = 2;
  } else if (v.starts_with("TAB")) {
    d.SEPMODE = 1;
    d.SEPCH = '\t';
  } else if (v.starts_with("COMMA")) {
    d.SEPMODE = 1;
    d.SEPCH = ',';
  } else if (v.starts_with("SEMI")) {
    d.SEPMODE = 1;
    d.SEPCH = ';';
  } else if (s.v == 1 && one != '"' && one != '#' && one != '.' && one != '-' && one != '+' &&
             !(one >= '0' && one <= '9') && !(one >= 'A' && one <= 'Z') &&
             !(one >= 'a' && one <= 'z') && one != d.DECIMAL) {
    d.SEPMODE = 1;
    d.SEPCH = one;
  } else {
    K7MSG(
        c,
        "ERROR: SET SEPARATOR takes AUTO, NONE, TAB, COMMA, SEMICOLON or one sign such as ; or |");
    set_error_lines(c, s.stmt.view());
    return;
  }
  if (c.run.DEBUGF) K7MSG(c, "SET: Data separator to " + std::string(trimmed(v)));
}

void set_decimal(Context& c, SetValue& s) {
  DataState& d = c.data;
  const std::string_view v = s.value.view();
  char mark = 0;
  if (v.starts_with(",") || v.starts_with("COMMA")) mark = ',';
  if (v.starts_with(".") || v.starts_with("POINT")) mark = '.';
  if (mark == 0 || (mark == ',' && d.SEPMODE == 1 && d.SEPCH == ',')) {
    K7MSG(c, mark == 0 ? "ERROR: SET DECIMAL takes POINT (.) or COMMA (,)"
                       : "ERROR: SET DECIMAL=COMMA needs another separator (SET SEPARATOR=;)");
    set_error_lines(c, s.stmt.view());
    return;
  }
  d.DECIMAL = mark;
  if (c.run.DEBUGF) K7MSG(c, std::string("SET: Decimal mark to ") + mark);
}

void K7LOAD(Context& c, std::string_view buf, bool read, bool autoscale, BlockPlotter plotter,
            int32_t& status, void (*grid_ready)(Context&)) {
  const bool plot = plotter != nullptr;
  status = 0;
  const bool scan = read && !autoscale && !plot;
  if (read) {
    if (!scan) series_load_start(c); // stacked-bar base and remembered autoscale flags
    status = read_phase(c, buf);
    if (scan) {
      // A SCAN only gathers ranges: its scratch file is not kept.
      c.data.scratch.close();
      return;
    }
    if (status == 2) end_statement(c);
    if (status != 0) return;
  }
  if (autoscale) {
    status = autoscale_phase(c, grid_ready);
    if (status != 0) {
      end_statement(c);
      return;
    }
  }
  if (plot) {
    plot_phase(c, plotter);
    reset_range(c, kZ);
    end_statement(c);
  }
}

} // namespace k7
