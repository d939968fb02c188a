// Free-format data reading: line input and number tokens, without allocation
// per line or per value. Data files are read in large blocks and each number
// is converted once, where it lies in the block.
#include "data/reader.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// The statement reader's line rules on one raw line (without its '\n'): a
// line cut at 255 characters, else one trailing CR dropped.
std::string_view line_rules(const char* p, size_t n) {
  if (n > kMaxLine) return {p, kMaxLine};
  if (n > 0 && p[n - 1] == '\r') --n;
  return {p, n};
}

// One line of a stream read a character at a time (standard input, which
// other statements may go on reading after the data).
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
  line.resize(line_rules(line.data(), line.size()).size());
  return true;
}

// The next line as a view: the held line, a line of the block reader (no
// copy) or a line read into the work buffer. Comment lines of a data file
// are passed over. 1 a line, 0 end of input, -1 read error.
int next_line_view(const DataInput& in, std::string& line, std::string_view& view) {
  if (in.held && *in.held) {
    *in.held = false;
    view = line;
    return 1;
  }
  for (;;) {
    if (in.block) {
      const int st = in.block->next(view);
      if (st <= 0) return st;
    } else {
      bool error = false;
      const bool ok = in.command_stream ? read_line(in.f, line, kMaxLine, &error)
                                        : read_data_line(in.f, line, error);
      if (!ok) return error ? -1 : 0;
      view = line;
    }
    if (in.lines) ++*in.lines;
    if (!in.file_rules || !comment_line(view)) return 1;
  }
}

// Powers of ten that a float (up to 1e10) and a double (up to 1e22) hold exactly.
constexpr float kTenF[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr double kTenD[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The digits of a plain decimal at q (digits with at most one point, no
// exponent) as the integer m and the count of digits after the point, when
// the number ends at a separator or the line end and its value rounds to a
// float the same way from_chars would round it; false sends the token to
// from_chars. The quotient of m and a power of ten, both held exactly, is
// rounded once: in float when both fit one, else in double and then to
// float, which rounds alike unless the double falls on a point halfway
// between two floats (left to from_chars).
// Passes the digits at s, folding each into m as m * 10 + digit (m wraps
// past 19 digits, which the caller then refuses).
inline void fold_digits(const char*& s, const char* end, uint64_t& m) {
  uint64_t acc = m;
  const char* p = s;
  for (; p < end; ++p) {
    const uint32_t digit = static_cast<uint32_t>(static_cast<unsigned char>(*p)) - '0';
    if (digit > 9) break;
    acc = acc * 10 + digit;
  }
  s = p;
  m = acc;
}

bool plain_decimal(const char*& q, const char* end, float& v) {
  // Digits accumulate as they are passed; m is only used when it holds at
  // most 19 significant digits, which cannot overflow.
  const char* s = q;
  uint64_t m = 0;
  fold_digits(s, end, m);
  const char* const int_end = s;
  const char* frac_begin = s;
  if (s < end && *s == '.') {
    frac_begin = ++s;
    fold_digits(s, end, m);
  }
  const std::ptrdiff_t frac = s - frac_begin;
  if ((int_end == q && frac == 0) || (s < end && !is_separator(*s))) return false;
  if (s - q > 19) {
    // Leading zeros aside, more than 19 digits may have overflowed m.
    const char* lead = q; // the first significant digit
    while (lead < int_end && *lead == '0')
      ++lead;
    if (lead == int_end) {
      lead = frac_begin;
      while (lead < s && *lead == '0')
        ++lead;
    }
    const std::ptrdiff_t significant =
        (s - lead) - (lead < int_end && frac_begin != int_end ? 1 : 0);
    if (significant > 19 || frac > 22) return false;
  }
  if (m == 0) {
    v = 0.0f;
  } else if (m <= (uint64_t{1} << 24) && frac <= 10) {
    v = static_cast<float>(m) / kTenF[frac];
  } else if (m <= (uint64_t{1} << 53)) {
    const double d = static_cast<double>(m) / kTenD[frac];
    uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    constexpr uint64_t kBelowFloat = (uint64_t{1} << 29) - 1; // mantissa bits a float drops
    if ((bits & kBelowFloat) == uint64_t{1} << 28) return false;
    v = static_cast<float>(d);
  } else {
    return false;
  }
  q = s;
  return true;
}

// Reads the number that starts at p, in one pass when it is an ordinary
// number that ends at a separator or the line end; anything else (an
// exponent written with D, a lone sign or point, an underflow, a token that
// is no number) goes to the full grammar. Sets p past the token.
bool read_number(const char*& p, const char* end, float& value) {
  const char* q = p;
  const bool neg = *q == '-';
  if (*q == '+' || *q == '-') ++q;
  if (float v = 0.0f; plain_decimal(q, end, v)) {
    value = neg ? -v : v;
    p = q;
    return true;
  }
  if (q < end && (is_digit(*q) || *q == '.')) {
    float v = 0.0f;
    const auto r = std::from_chars(q, end, v);
    if (r.ec == std::errc() && (r.ptr == end || is_separator(*r.ptr)) && std::isfinite(v)) {
      value = neg ? -v : v;
      p = r.ptr;
      return true;
    }
  }
  const char* t = p;
  while (p < end && !is_separator(*p))
    ++p;
  return parse_data_real(std::string_view(t, static_cast<size_t>(p - t)), value);
}

} // namespace

BlockReader::BlockReader(std::FILE* f) : f_(f), buf_(kMaxRawLine + 1) {}

bool BlockReader::fill() {
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  while (end_ < buf_.size() && !eof_) {
    const size_t got = std::fread(buf_.data() + end_, 1, buf_.size() - end_, f_);
    if (got > 0) {
      end_ += got;
      return true;
    }
    if (std::ferror(f_)) {
      std::clearerr(f_);
      return false;
    }
    eof_ = true;
  }
  return true;
}

int BlockReader::next(std::string_view& line) {
  for (size_t from = pos_;;) {
    const char* base = buf_.data();
    if (const void* nl = std::memchr(base + from, '\n', end_ - from)) {
      const size_t e = static_cast<size_t>(static_cast<const char*>(nl) - base);
      line = line_rules(base + pos_, e - pos_);
      pos_ = e + 1;
      return 1;
    }
    if (eof_) {
      if (pos_ == end_) return 0;
      line = line_rules(base + pos_, end_ - pos_);
      pos_ = end_;
      return 1;
    }
    // A line that fills the whole buffer is an endless line.
    if (pos_ == 0 && end_ == buf_.size()) return -1;
    const size_t seen = end_ - pos_;
    if (!fill()) return -1;
    from = seen; // the line now starts at 0, without a newline in its first bytes
  }
}

int next_data_line(const DataInput& in, std::string& line) {
  std::string_view view;
  const int st = next_line_view(in, line, view);
  if (st > 0 && view.data() != line.data()) line.assign(view);
  return st;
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
  std::string_view view;
  if (ncols <= 0) {
    const int got = next_line_view(in, line, view);
    return got > 0 ? PointRead::Point : got == 0 ? PointRead::End : PointRead::Error;
  }
  int32_t got = 0;
  while (got < ncols) {
    const int st = next_line_view(in, line, view);
    if (st == 0) return PointRead::End;
    if (st < 0) return PointRead::Error;
    const char* p = view.data();
    const char* const end = p + view.size();
    while (got < ncols) {
      while (p < end && is_separator(*p))
        ++p;
      if (p == end) break;
      const char* t = p;
      if (!read_number(p, end, values[got])) {
        if (!in.file_rules) return PointRead::Error;
        if (*t == '#') break; // the rest of the line is a comment
        if (!missing_token(std::string_view(t, static_cast<size_t>(p - t))))
          return PointRead::Error;
        values[got] = std::numeric_limits<float>::quiet_NaN();
      }
      if (dvalues)
        dvalues[got] = data_double(std::string_view(t, static_cast<size_t>(p - t)), values[got]);
      ++got;
    }
  }
  return PointRead::Point;
}

} // namespace k7
