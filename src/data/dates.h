// Dates and times in data columns: ISO 8601 texts, texts read by a format,
// Unix seconds, and the date axis's encoding of them. Every instant is held as
// seconds since 1970-01-01 00:00 UTC in double precision, which resolves one
// second over many centuries; only the encoded value, counted from a base
// near the data, goes on in single precision.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace k7 {

// Days from 1970-01-01 to a day of the (proleptic) Gregorian calendar, and
// back. month 1-12, day 1-31.
int64_t days_from_civil(int64_t year, int32_t month, int32_t day);
void civil_from_days(int64_t days, int64_t& year, int32_t& month, int32_t& day);

// Reads an ISO 8601 date or date-time: YYYY-MM-DD, then optionally a 'T' or a
// blank and hh:mm, hh:mm:ss or hh:mm:ss.fff, then optionally 'Z' or an offset
// +hh:mm, +hhmm or +hh (a time without a zone is taken as UTC). Blanks around
// the text are allowed. False for anything else, an impossible day included.
bool parse_iso_date(std::string_view text, double& seconds);

// Whether a format for parse_date_format is usable: false with the reason
// for a conversion it does not know.
bool check_date_format(std::string_view format, std::string& why);

// Reads text by a strptime-like format: %Y year, %y two-digit year (69-99
// are 19xx, 00-68 20xx), %m month, %d day, %j day of the year, %b or %B an
// English month name or its first three letters, %H %M %S hour, minute and
// second (the second may have a fraction), %z a zone (Z, +hh:mm, +hhmm),
// %% a percent sign; a blank matches any run of blanks, any other character
// itself. Fields not given are January, the 1st, 00:00:00, 1970.
bool parse_date_format(std::string_view text, std::string_view format, double& seconds);

// The date axis's encoding: the tick label kinds of the date formats, with
// values counted so that those labels read right. DAY: days, 1 the Sunday
// on or before the first date; MONTH: months, 1 the January of the first
// date's year; YEAR: years since a whole century (12 is 2012, labelled '12).
// A fraction is the part of the day, month or year gone by.
enum DateUnit : int32_t { kDateNone = 0, kDateYear = 3, kDateMonth = 4, kDateDay = 5 };

struct DateAxis {
  int32_t unit = kDateNone;
  double base = 0.0; // the instant encoded as 1 (DAY, MONTH) or 0 (YEAR)
};

// The encoding that suits dates from first to last: days up to about two
// months, months up to two years, years beyond.
DateAxis date_axis_for(double first, double last);
// An instant as the axis's value, and back.
double date_to_axis(const DateAxis& a, double seconds);
double axis_to_date(const DateAxis& a, double value);

// Automatic ticks of a date axis running from minimum over extent (axis
// units): labels on whole days, months or years, the first at or after the
// minimum, and the minor interval.
void date_ticks(const DateAxis& a, double minimum, double extent, double& first, double& step,
                double& minor);

// Autoscaled limits of a date axis around the values lo..hi: whole steps of
// the tick interval at or beyond them.
void date_limits(const DateAxis& a, double lo, double hi, double& minimum, double& maximum);

} // namespace k7
