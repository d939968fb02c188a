// Free-format data reading: line input and number tokens, without allocation
// per line or per value.
#include "data/reader.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/channels.h"

namespace k7 {

namespace {

constexpr size_t kMaxLine = 255;

bool is_digit(char ch) {
  return ch >= '0' && ch <= '9';
}

bool is_separator(char ch) {
  return ch == ' ' || ch == ',' || ch == '\t' || ch == '\r' || ch == '\0';
}

// The statement reader's line rules (one trailing CR dropped, a line cut at
// 255 characters with the rest discarded) on a stream this reader owns.
bool read_data_line(std::FILE* f, std::string& line, bool& error) {
  line.clear();
  error = false;
  bool any = false;
  int ch;
  size_t raw = 0;
  while ((ch = getc_unlocked(f)) != EOF) {
    any = true;
    if (ch == '\n') break;
    // An endless line (a device, a FIFO without a writer) ends the data.
    if (++raw > kMaxRawLine) {
      error = true;
      return false;
    }
    if (line.size() < kMaxLine + 1) line.push_back(static_cast<char>(ch));
  }
  if (ch == EOF && std::ferror(f)) {
    std::clearerr(f);
    error = true;
    return false;
  }
  if (!any) return false;
  if (!line.empty() && line.back() == '\r' && line.size() <= kMaxLine + 1) line.pop_back();
  if (line.size() > kMaxLine) line.resize(kMaxLine);
  return true;
}

} // namespace

int next_data_line(const DataInput& in, std::string& line) {
  if (in.held && *in.held) {
    *in.held = false;
    return 1;
  }
  for (;;) {
    bool error = false;
    bool ok = in.command_stream ? read_line(in.f, line, kMaxLine, &error)
                                : read_data_line(in.f, line, error);
    if (!ok) return error ? -1 : 0;
    if (in.lines) ++*in.lines;
    if (!in.file_rules || !comment_line(line)) return 1;
  }
}

bool missing_token(std::string_view t) {
  auto is = [t](std::string_view w) {
    if (t.size() != w.size()) return false;
    for (size_t i = 0; i < t.size(); ++i) {
      const char ch = t[i] >= 'a' && t[i] <= 'z' ? static_cast<char>(t[i] - 'a' + 'A') : t[i];
      if (ch != w[i]) return false;
    }
    return true;
  };
  return is("NAN") || is("NA") || is("N/A") || is("NULL") || is("NONE");
}

bool comment_line(std::string_view line) {
  for (char ch : line) {
    if (ch == '#') return true;
    if (ch != ' ' && ch != '\t') return false;
  }
  return false;
}

bool starts_with_number(std::string_view line) {
  size_t p = 0;
  while (p < line.size() && is_separator(line[p]))
    ++p;
  size_t q = p;
  while (q < line.size() && !is_separator(line[q]))
    ++q;
  if (p == q) return false;
  const std::string_view tok = line.substr(p, q - p);
  float v = 0.0f;
  return parse_data_real(tok, v) || missing_token(tok);
}

std::vector<std::string> header_words(std::string_view line) {
  std::vector<std::string> words;
  size_t p = 0;
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t' || line[p] == '#'))
    ++p;
  while (p < line.size()) {
    while (p < line.size() && is_separator(line[p]))
      ++p;
    if (p == line.size()) break;
    size_t q = p;
    if (line[p] == '"') {
      q = line.find('"', p + 1);
      if (q == std::string_view::npos) q = line.size();
      words.emplace_back(line.substr(p + 1, q - p - 1));
      p = q + 1;
      continue;
    }
    while (q < line.size() && !is_separator(line[q]))
      ++q;
    words.emplace_back(line.substr(p, q - p));
    p = q;
  }
  return words;
}

bool parse_data_real(std::string_view tok, float& value) {
  const char* p = tok.data();
  const char* const end = p + tok.size();
  bool neg = false;
  if (p < end && (*p == '+' || *p == '-')) neg = *p++ == '-';
  const char* const num = p;
  size_t digits = 0;
  while (p < end && is_digit(*p))
    ++p, ++digits;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && is_digit(*p))
      ++p, ++digits;
  }
  if (digits == 0) {
    // A lone sign or point reads as zero, as in the statement reader.
    if (p == end) {
      value = 0.0f;
      return true;
    }
    return false;
  }
  const char* exp_letter = nullptr;
  if (p < end && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd')) {
    exp_letter = p++;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    size_t ed = 0;
    while (p < end && is_digit(*p))
      ++p, ++ed;
    if (ed == 0) return false;
  }
  if (p != end) return false;

  // The token is now known to be well formed; a D exponent is spelt as E for
  // the conversion (tokens are at most one line long).
  char buf[kMaxLine + 2];
  const char* b = num;
  const size_t n = static_cast<size_t>(end - num);
  if (exp_letter && (*exp_letter == 'D' || *exp_letter == 'd')) {
    for (size_t i = 0; i < n; ++i)
      buf[i] = num[i];
    buf[exp_letter - num] = 'e';
    b = buf;
  }
  float v = 0.0f;
  auto r = std::from_chars(b, b + n, v);
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is no usable number.
    if (b != buf)
      for (size_t i = 0; i < n; ++i)
        buf[i] = b[i];
    buf[n] = '\0';
    if (std::fabs(std::strtod(buf, nullptr)) >= 1.0) return false;
    v = 0.0f;
  } else if (r.ec != std::errc() || r.ptr != b + n || !std::isfinite(v)) {
    return false;
  }
  value = neg ? -v : v;
  return true;
}

namespace {

// A token read as a number in double precision, for the columns that need
// it; one the double reader does not take (a D exponent, a lone sign) keeps
// the single-precision value.
double data_double(std::string_view tok, float value) {
  if (std::isnan(value)) return std::numeric_limits<double>::quiet_NaN();
  double d = 0.0;
  const char* b = tok.data();
  if (*b == '+') ++b;
  const auto [p, ec] = std::from_chars(b, tok.data() + tok.size(), d);
  return ec == std::errc() && p == tok.data() + tok.size() ? d : static_cast<double>(value);
}

} // namespace

PointRead read_point(const DataInput& in, std::string& line, int32_t ncols, float* values,
                     double* dvalues) {
  if (ncols <= 0) {
    const int got = next_data_line(in, line);
    return got > 0 ? PointRead::Point : got == 0 ? PointRead::End : PointRead::Error;
  }
  int32_t got = 0;
  while (got < ncols) {
    const int st = next_data_line(in, line);
    if (st == 0) return PointRead::End;
    if (st < 0) return PointRead::Error;
    const char* p = line.data();
    const char* const end = p + line.size();
    while (got < ncols) {
      while (p < end && is_separator(*p))
        ++p;
      if (p == end) break;
      const char* t = p;
      while (p < end && !is_separator(*p))
        ++p;
      const std::string_view tok(t, static_cast<size_t>(p - t));
      if (!parse_data_real(tok, values[got])) {
        if (!in.file_rules) return PointRead::Error;
        if (tok[0] == '#') break; // the rest of the line is a comment
        if (!missing_token(tok)) return PointRead::Error;
        values[got] = std::numeric_limits<float>::quiet_NaN();
      }
      if (dvalues) dvalues[got] = data_double(tok, values[got]);
      ++got;
    }
  }
  return PointRead::Point;
}

} // namespace k7
