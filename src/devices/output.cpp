// K7OUT, the one routine every byte of device output leaves through, K7OUTU
// that chooses its unit, and the two helpers of the vector drivers: K7SQZ and
// K7ROTP.
#include "devices/output.h"
#include "common/numeric.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/budget.h"
#include "common/messages.h"
#include "common/write_check.h"
#include "devices/device_table.h"

namespace k7 {

namespace {

enum class Group { Lines, Pairs, Records };

Group group_of(const DeviceEntry& d, int32_t n) {
  if (d.output == OutputGroup::Records) return Group::Records;
  return d.pair_from > 0 && n >= d.pair_from ? Group::Pairs : Group::Lines;
}

// Commands shorter than this are joined with their line end before writing.
constexpr size_t kJoined = 256;

bool put(std::FILE* f, std::string_view s) {
  if (s.empty()) return true;
  return std::fwrite(s.data(), 1, s.size(), f) == s.size();
}

} // namespace

void K7OUT(Context& c, std::string_view text, int32_t n) {
  if (n < 0) {
    K7MSG(c, "K7OUT error: nchars < 0 ");
    return;
  }
  // A count beyond the text reads blanks, as a fixed-length field would.
  std::string padded;
  if (static_cast<size_t>(n) > text.size()) {
    padded.assign(text);
    padded.resize(static_cast<size_t>(n), ' ');
    text = padded;
  }
  std::string_view s = text.substr(0, static_cast<size_t>(n));
  const int32_t unit = c.io.out_unit;
  const bool to_stdout = unit == kUnitStdout;
  // A channel that failed once takes nothing more: the failure was reported.
  if (c.io.failed(unit)) return;
  const DeviceEntry& d = device(c);
  if (n > 0 && c.dev.IOMODE != 1 && s.size() < kJoined && !(c.out.second && d.pair_from > 0) &&
      group_of(d, n) == Group::Lines && c.io.has_stream(unit)) {
    // A short command and its line end, the bulk of a plot, are held to be
    // written in large blocks.
    if (!c.io.hold_line(unit, s)) write_failure(c, unit, errno);
    charge_output(c, n + 1);
    return;
  }
  std::FILE* f = c.io.file(unit);
  if (!f) {
    K7MSG(c, "Write error in K7OUT");
    return;
  }
  const bool end_lines = c.dev.IOMODE != 1;
  bool ok = true;
  if (n == 0) {
    ok = put(f, "\n");
    if (!to_stdout) {
      if (!ok) write_failure(c, unit, errno);
      return;
    }
  }
  // The second half of an over-long raster row joins the first, whatever its length.
  const bool pending = c.out.second && d.pair_from > 0;
  switch (pending ? Group::Pairs : group_of(d, n)) {
  case Group::Lines:
    if (end_lines && s.size() < kJoined) {
      // A command and its line end go to the stream in one call.
      char line[kJoined + 1];
      std::memcpy(line, s.data(), s.size());
      line[s.size()] = '\n';
      ok = put(f, std::string_view(line, s.size() + 1)) && ok;
      break;
    }
    ok = put(f, s) && ok;
    if (end_lines) ok = put(f, "\n") && ok;
    break;
  case Group::Pairs:
    if (!c.out.second) {
      c.out.pair.assign(s.substr(0, 255));
      c.out.second = true;
      break;
    }
    ok = put(f, c.out.pair) && ok;
    ok = put(f, s) && ok;
    if (end_lines) ok = put(f, "\n") && ok;
    c.out.pair.clear();
    c.out.second = false;
    break;
  case Group::Records:
    if (!to_stdout) ok = put(f, " ") && ok;
    ok = put(f, s) && ok;
    ok = put(f, "\n") && ok;
    break;
  }
  if (!ok) write_failure(c, unit, errno);
  // The run's budget counts every byte (a line end as one).
  charge_output(c, n + 1);
}

void K7OUTU(Context& c, int32_t v) {
  const bool first = !c.devl.outu_called;
  c.devl.outu_called = true;
  if (first && v == -1) {
    c.io.out_unit = kUnitStdout;
    return;
  }
  if (v <= 0) return;
  if (device(c).redirectable) {
    c.io.out_unit = v;
  } else {
    K7MSG(c, "Can not redirect output for specified device.");
  }
}

void K7SQZ(std::string& text, int32_t& n) {
  if (n < 0) n = 0;
  size_t limit = std::min(static_cast<size_t>(n), text.size());
  std::string out;
  out.reserve(text.size());
  int32_t removed = 0;
  for (size_t i = 0; i < limit; ++i) {
    if (text[i] == ' ')
      ++removed;
    else
      out.push_back(text[i]);
  }
  out.append(text, limit, std::string::npos);
  text = std::move(out);
  n -= removed;
}

void K7ROTP(const Context& c, int32_t x, int32_t y, int32_t& xr, int32_t& yr) {
  if (c.plot.ROTANG != 90.0f) {
    xr = x;
    yr = y;
    return;
  }
  int64_t d = static_cast<int64_t>(x) - c.dev.IPGY;
  if (d < 0) d = -d;
  xr = y;
  yr = d > INT32_MAX ? INT32_MAX : static_cast<int32_t>(d);
}

bool dot_line_allowed(Context& c) {
  // One wide stroke across the page is 800,000 dots; painted over and over it
  // would otherwise write without end.
  constexpr int64_t kPasses = 4;
  const int64_t limit =
      kPasses * std::max<int64_t>(c.dev.IPGX, 1) * std::max<int64_t>(c.dev.IPGY, 1);
  if (++c.dot_list.written <= limit) return true;
  if (!c.dot_list.warned)
    K7MSG(c, " Warning: more dots than four times the page holds; the rest of the page's dots "
             "are left out.");
  c.dot_list.warned = true;
  return false;
}

} // namespace k7
