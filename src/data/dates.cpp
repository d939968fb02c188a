// Dates and times in data columns: the calendar arithmetic, the ISO 8601 and
// format readers, and the date axis's encoding with its ticks and limits.
#include "data/dates.h"

#include <cmath>

namespace k7 {

namespace {

constexpr double kDay = 86400.0;

bool leap_year(int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int32_t days_in_month(int64_t y, int32_t m) {
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap_year(y) ? 29 : kDays[m - 1];
}

// Division rounded down instead of toward zero, so that years and days before the epoch fall in
// the right cycle: -1 by 400 gives -1, where plain division gives 0.
int64_t floor_div(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// A cursor over the text being read.
struct Cursor {
  std::string_view s;
  size_t i = 0;
  bool end() const { return i >= s.size(); }
  char peek() const { return end() ? '\0' : s[i]; }
  bool take(char ch) {
    if (peek() != ch) return false;
    ++i;
    return true;
  }
  // Between lo and hi digits as a number (exactly n when lo == hi).
  bool digits(int32_t lo, int32_t hi, int64_t& v) {
    // Takes digits greedily up to hi, which lets %Y%m%d split 20240315 without separators. On
    // failure the digits read stay consumed, so callers must give up, not try another form. Calls
    // ask for at most four digits, so v cannot overflow.
    v = 0;
    int32_t n = 0;
    while (n < hi && !end() && s[i] >= '0' && s[i] <= '9') {
      v = v * 10 + (s[i] - '0');
      ++i;
      ++n;
    }
    return n >= lo;
  }
  // A fraction after a point: ".5" adds 0.5. None: 0.
  double fraction() {
    if (peek() != '.' && peek() != ',') return 0.0;
    const size_t start = i;
    ++i;
    double f = 0.0, w = 0.1;
    size_t n = 0;
    while (!end() && s[i] >= '0' && s[i] <= '9') {
      f += (s[i] - '0') * w;
      w /= 10.0;
      ++i;
      ++n;
    }
    if (n == 0) i = start; // a point alone is not a fraction
    return f;
  }
  void blanks() {
    while (!end() && (s[i] == ' ' || s[i] == '\t'))
      ++i;
  }
};

std::string_view trim(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
    t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r'))
    t.remove_suffix(1);
  return t;
}

// A zone: Z, or a sign with hh, hhmm or hh:mm. offset in seconds east of UTC.
bool read_zone(Cursor& c, double& offset) {
  if (c.take('Z') || c.take('z')) {
    offset = 0.0;
    return true;
  }
  const char sign = c.peek();
  if (sign != '+' && sign != '-') return false;
  ++c.i;
  int64_t h = 0, m = 0;
  if (!c.digits(2, 2, h) || h > 23) return false;
  if (c.take(':')) {
    if (!c.digits(2, 2, m)) return false;
  } else if (!c.end() && c.peek() >= '0' && c.peek() <= '9') {
    if (!c.digits(2, 2, m)) return false;
  }
  if (m > 59) return false;
  offset = (sign == '-' ? -1.0 : 1.0) * static_cast<double>(h * 3600 + m * 60);
  return true;
}

// Seconds below 61 let a leap second through; instant simply adds it, so 23:59:60 becomes 00:00:00
// of the next day.
bool valid_time(int64_t h, int64_t m, double s) {
  return h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0.0 && s < 61.0;
}

// The offset is subtracted because local time east of UTC runs ahead: 02:00 at +02:00 is 00:00
// UTC.
double instant(int64_t y, int32_t mo, int32_t d, int64_t h, int64_t mi, double s, double offset) {
  return static_cast<double>(days_from_civil(y, mo, d)) * kDay + static_cast<double>(h * 3600) +
         static_cast<double>(mi * 60) + s - offset;
}

bool month_name(Cursor& c, int64_t& month) {
  static constexpr const char* kNames[12] = {"january",   "february", "march",    "april",
                                             "may",       "june",     "july",     "august",
                                             "september", "october",  "november", "december"};
  auto lower = [](char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
  };
  for (int32_t k = 0; k < 12; ++k) {
    const std::string_view name = kNames[k];
    size_t n = 0;
    while (n < name.size() && c.i + n < c.s.size() && lower(c.s[c.i + n]) == name[n])
      ++n;
    // The whole name, or its first three letters (Sept is read as Sep and t:
    // only those two forms are names).
    if (n == name.size() || n == 3) {
      c.i += n == name.size() ? n : 3;
      month = k + 1;
      return true;
    }
  }
  return false;
}

// The minor interval and the step ladder of each unit.
double pick_step(int32_t unit, double extent) {
  if (unit == kDateDay) {
    if (extent <= 8.0) return 1.0;
    if (extent <= 16.0) return 2.0;
    if (extent <= 63.0) return 7.0;
    return 14.0;
  }
  if (unit == kDateMonth) {
    if (extent <= 8.0) return 1.0;
    if (extent <= 16.0) return 2.0;
    if (extent <= 30.0) return 3.0;
    return 6.0;
  }
  // Years: 1, 2 or 5 times a power of ten, at most about eight labels.
  double p = 1.0;
  for (int k = 0; k < 12; ++k, p *= 10.0) {
    if (extent <= 8.0 * p) return p;
    if (extent <= 16.0 * p) return 2.0 * p;
    if (extent <= 40.0 * p) return 5.0 * p;
  }
  return p;
}

// The exact comparisons hold because step comes from pick_step, which returns whole numbers. A
// two-week step is split into weeks, a half-year step into quarters, and year steps above 1 are
// halved, so 5 gives 2.5.
double minor_of(int32_t unit, double step) {
  if (unit == kDateDay) return step == 1.0 ? 0.25 : step == 14.0 ? 7.0 : 1.0;
  if (unit == kDateMonth) return step == 1.0 ? 0.5 : step == 6.0 ? 3.0 : 1.0;
  return step == 1.0 ? 0.25 : step / 2.0;
}

// The origin of the step grid: DAY and MONTH count from 1, YEAR from 0.
double grid_origin(int32_t unit) {
  return unit == kDateYear ? 0.0 : 1.0;
}

} // namespace

// Counts in 400-year cycles of 146097 days, with years that begin in March so that a leap day
// comes last and shifts no month. 1970-01-01 becomes year 1969, which is cycle 4, year 369, day
// 306, or day 135080 of the cycle; 4 * 146097 + 135080 - 719468 is 0. The month and day are not
// checked here.
int64_t days_from_civil(int64_t y, int32_t m, int32_t d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = floor_div(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t mp = (m + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t z, int64_t& y, int32_t& m, int32_t& d) {
  z += 719468;
  const int64_t era = floor_div(z, 146097);
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. The last term matters on the final day of a
  // cycle: 146096 - 100 + 4 - 1 is 145999, which gives year 399, where 146000 would give 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

bool parse_iso_date(std::string_view text, double& seconds) {
  Cursor c{trim(text)};
  int64_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!c.digits(4, 4, y) || !c.take('-') || !c.digits(2, 2, mo) || !c.take('-') ||
      !c.digits(2, 2, d))
    return false;
  if (mo < 1 || mo > 12 || d < 1 || d > days_in_month(y, static_cast<int32_t>(mo))) return false;
  double frac = 0.0, offset = 0.0;
  if (!c.end()) {
    // Blanks at the end are already trimmed, so a blank here must lead to a time. A zone is
    // accepted only after a time.
    if (!(c.take('T') || c.take('t') || c.take(' '))) return false;
    if (!c.digits(2, 2, h) || !c.take(':') || !c.digits(2, 2, mi)) return false;
    if (c.take(':')) {
      if (!c.digits(2, 2, s)) return false;
      frac = c.fraction();
    }
    if (!valid_time(h, mi, static_cast<double>(s) + frac)) return false;
    if (!c.end() && !read_zone(c, offset)) return false;
  }
  if (!c.end()) return false;
  seconds = instant(y, static_cast<int32_t>(mo), static_cast<int32_t>(d), h, mi,
                    static_cast<double>(s) + frac, offset);
  return true;
}

bool check_date_format(std::string_view format, std::string& why) {
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 >= format.size()) {
      why = "the format ends in a lone %";
      return false;
    }
    // Stepping over the conversion letter keeps the second % of %% from starting a new conversion.
    // The letters listed below must match the cases in parse_date_format.
    const char k = format[++i];
    if (std::string_view("YymdjbBhHMSz%").find(k) == std::string_view::npos) {
      why = std::string("unknown conversion %") + k + " in the format";
      return false;
    }
  }
  return true;
}

// Walks format and text together and leaves the checks that involve several fields to the end,
// since their order is free: a day may precede its month, and the year may follow the day number.
// seconds is left alone on failure.
bool parse_date_format(std::string_view text, std::string_view format, double& seconds) {
  Cursor c{trim(text)};
  int64_t y = 1970, mo = 1, d = 1, h = 0, mi = 0, yday = 0;
  double sec = 0.0, offset = 0.0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char f = format[i];
    if (f == ' ') {
      c.blanks();
      continue;
    }
    if (f != '%' || i + 1 >= format.size()) {
      if (!c.take(f)) return false;
      continue;
    }
    int64_t v = 0;
    switch (format[++i]) {
    case 'Y': {
      const bool minus = c.take('-');
      if (!c.digits(1, 4, v)) return false;
      y = minus ? -v : v;
      break;
    }
    case 'y':
      if (!c.digits(2, 2, v)) return false;
      y = v < 69 ? 2000 + v : 1900 + v;
      break;
    case 'm':
      if (!c.digits(1, 2, mo)) return false;
      break;
    case 'd':
      c.blanks(); // a day padded with a blank (" 5")
      if (!c.digits(1, 2, d)) return false;
      break;
    case 'j':
      // Zero stands for a day of the year not given, so a zero in the text has to be refused here.
      if (!c.digits(1, 3, yday) || yday < 1) return false;
      break;
    case 'b':
    case 'B':
    case 'h':
      if (!month_name(c, mo)) return false;
      break;
    case 'H':
      if (!c.digits(1, 2, h)) return false;
      break;
    case 'M':
      if (!c.digits(1, 2, mi)) return false;
      break;
    case 'S':
      if (!c.digits(1, 2, v)) return false;
      sec = static_cast<double>(v) + c.fraction();
      break;
    case 'z':
      if (!read_zone(c, offset)) return false;
      break;
    case '%':
      if (!c.take('%')) return false;
      break;
    default:
      return false;
    }
  }
  if (!c.end()) return false;
  if (mo < 1 || mo > 12 || !valid_time(h, mi, sec)) return false;
  // A day of the year overrides month and day, and d is then not checked. Day 60 of 2024 is
  // January 1 plus 59 days, February 29.
  if (yday > 0) {
    if (yday > (leap_year(y) ? 366 : 365)) return false;
    seconds = static_cast<double>(days_from_civil(y, 1, 1) + yday - 1) * kDay +
              static_cast<double>(h * 3600 + mi * 60) + sec - offset;
    return true;
  }
  if (d < 1 || d > days_in_month(y, static_cast<int32_t>(mo))) return false;
  seconds = instant(y, static_cast<int32_t>(mo), static_cast<int32_t>(d), h, mi, sec, offset);
  return true;
}

// The base comes from the earlier of the two instants, so their order does not matter. Values can
// be turned back into dates only with the same unit and base.
DateAxis date_axis_for(double first, double last) {
  const double span = std::fabs(last - first) / kDay;
  DateAxis a;
  const int64_t day = static_cast<int64_t>(std::floor(std::fmin(first, last) / kDay));
  int64_t y = 0;
  int32_t m = 0, d = 0;
  civil_from_days(day, y, m, d);
  if (span <= 62.0) {
    // 1970-01-01 was a Thursday: the Sunday on or before a day.
    const int64_t weekday = ((day + 4) % 7 + 7) % 7;
    a.unit = kDateDay;
    a.base = static_cast<double>(day - weekday) * kDay;
  } else if (span <= 731.0) {
    a.unit = kDateMonth;
    a.base = static_cast<double>(days_from_civil(y, 1, 1)) * kDay;
  } else {
    a.unit = kDateYear;
    a.base = static_cast<double>(days_from_civil(floor_div(y, 100) * 100, 1, 1)) * kDay;
  }
  return a;
}

// Months and years are scaled by their own length, so each begins on a whole number however many
// days it has. With a base in 2024, 2024-02-15 00:00 is 1 + 14/29 + 1, about 2.483.
double date_to_axis(const DateAxis& a, double t) {
  if (a.unit == kDateDay) return (t - a.base) / kDay + 1.0;
  int64_t y = 0, y0 = 0;
  int32_t m = 0, d = 0, m0 = 0, d0 = 0;
  const int64_t day = static_cast<int64_t>(std::floor(t / kDay));
  civil_from_days(day, y, m, d);
  civil_from_days(static_cast<int64_t>(std::floor(a.base / kDay)), y0, m0, d0);
  if (a.unit == kDateMonth) {
    const double start = static_cast<double>(days_from_civil(y, m, 1)) * kDay;
    const double len = days_in_month(y, m) * kDay;
    return static_cast<double>((y - y0) * 12 + (m - 1)) + (t - start) / len + 1.0;
  }
  const double start = static_cast<double>(days_from_civil(y, 1, 1)) * kDay;
  const double len = (leap_year(y) ? 366.0 : 365.0) * kDay;
  return static_cast<double>(y - y0) + (t - start) / len;
}

// Undoes date_to_axis by splitting v into a whole month or year and the part of it gone by. Values
// before the base work as well: month value 0.5 gives k = -1, which is December of the year
// before, half gone.
double axis_to_date(const DateAxis& a, double v) {
  if (a.unit == kDateDay) return (v - 1.0) * kDay + a.base;
  int64_t y0 = 0;
  int32_t m0 = 0, d0 = 0;
  civil_from_days(static_cast<int64_t>(std::floor(a.base / kDay)), y0, m0, d0);
  if (a.unit == kDateMonth) {
    const double k = std::floor(v - 1.0);
    const int64_t months = static_cast<int64_t>(k);
    const int64_t y = y0 + floor_div(months, 12);
    const int32_t m = static_cast<int32_t>(months - floor_div(months, 12) * 12) + 1;
    const double start = static_cast<double>(days_from_civil(y, m, 1)) * kDay;
    return start + (v - 1.0 - k) * days_in_month(y, m) * kDay;
  }
  const double k = std::floor(v);
  const int64_t y = y0 + static_cast<int64_t>(k);
  const double start = static_cast<double>(days_from_civil(y, 1, 1)) * kDay;
  return start + (v - k) * (leap_year(y) ? 366.0 : 365.0) * kDay;
}

void date_ticks(const DateAxis& a, double minimum, double extent, double& first, double& step,
                double& minor) {
  step = pick_step(a.unit, std::fabs(extent));
  minor = minor_of(a.unit, step);
  const double o = grid_origin(a.unit);
  // A minimum a hair past a whole step (float rounding) still has its label.
  first = o + std::ceil((minimum - o) / step - 1.0e-6) * step;
}

// Rounds lo down and hi up to the step grid: 3 to 20 on a DAY axis spans 17, so step 7 gives 1 to
// 22. The small tolerance keeps a value that rounding left a hair off a step from adding a whole
// step.
void date_limits(const DateAxis& a, double lo, double hi, double& minimum, double& maximum) {
  const double step = pick_step(a.unit, std::fabs(hi - lo));
  const double o = grid_origin(a.unit);
  minimum = o + std::floor((lo - o) / step + 1.0e-6) * step;
  maximum = o + std::ceil((hi - o) / step - 1.0e-6) * step;
  // Equal values that lie on a step would give an empty axis: 8 to 8 on a DAY axis becomes 8 to 9.
  if (maximum <= minimum) maximum = minimum + step;
}

} // namespace k7
