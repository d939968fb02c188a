// Blank-padded fixed-width text fields and the helpers that treat texts the way
// the statement language does: trailing blanks and NULs are padding, positions
// are 1-based, and any position past the end reads as a blank. Also whether a
// file named by such a text can be read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace k7 {

class Platform;

// Trimmed length: the last position holding neither a blank nor a NUL (0 if none).
int32_t K7LEN(std::string_view t);

// Upper-cases a to z in place; any other character is left alone.
void K7UPC(char& c);

// Upper-cased copy of a text (a to z only).
std::string upper(std::string_view t);

// Character at 1-based position i, or a blank when i lies outside the text.
inline char at(std::string_view s, int64_t i) {
  return (i >= 1 && i <= static_cast<int64_t>(s.size())) ? s[static_cast<size_t>(i - 1)] : ' ';
}

// The text without its trailing blanks and NULs.
inline std::string_view trimmed(std::string_view t) {
  return t.substr(0, static_cast<size_t>(K7LEN(t)));
}

// The text without its leading blanks.
inline std::string_view left_trimmed(std::string_view t) {
  const size_t p = t.find_first_not_of(' ');
  return p == std::string_view::npos ? std::string_view{} : t.substr(p);
}

// The text without its blanks on either side (and its trailing NULs).
inline std::string_view trimmed_both(std::string_view t) {
  return left_trimmed(trimmed(t));
}

// 1-based substring i..j (inclusive), clamped to the text; empty when j < i.
std::string_view sub(std::string_view s, int64_t i, int64_t j);

// The first position p in from..to (1-based) where s holds ch, or 0. Like at(),
// it reads positions past the end as blanks.
int64_t find_from(std::string_view s, char ch, int64_t from, int64_t to);

// Whether a file of this name exists and can be opened for reading.
bool file_exists(Platform& os, const std::string& name);

// A text field of N characters: assignment truncates and blank-pads.
template <size_t N> class Text {
public:
  Text() { buf_.fill(' '); }
  Text(std::string_view s) { assign(s); } // NOLINT: fields are assigned from literals everywhere
  Text& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  void assign(std::string_view s) {
    buf_.fill(' ');
    for (size_t i = 0; i < N && i < s.size(); ++i)
      buf_[i] = s[i];
  }
  void clear() { buf_.fill(' '); }
  static constexpr size_t size() { return N; }
  // 1-based read; outside the field reads as a blank.
  char operator()(int64_t i) const { return at(view(), i); }
  // 1-based write; ignored outside the field.
  void set(int64_t i, char c) {
    if (i >= 1 && i <= static_cast<int64_t>(N)) buf_[static_cast<size_t>(i - 1)] = c;
  }
  std::string_view view() const { return {buf_.data(), N}; }
  int32_t len() const { return K7LEN(view()); }
  std::string_view str() const { return trimmed(view()); }
  bool blank() const { return len() == 0; }
  bool operator==(std::string_view s) const { return str() == trimmed(s); }

private:
  std::array<char, N> buf_{};
};

} // namespace k7
