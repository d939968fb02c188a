// Trimmed length, upper-casing, substring and search helpers for blank-padded
// texts, and the readable-file test.
#include "common/text.h"

#include <cstdio>

#include "common/platform.h"

namespace k7 {

int32_t K7LEN(std::string_view t) {
  for (size_t i = t.size(); i > 0; --i) {
    char c = t[i - 1];
    // Only the tail is skipped, so blanks and NULs inside the text still count: "A B  " gives 3.
    if (c != ' ' && c != '\0') return static_cast<int32_t>(i);
  }
  return 0;
}

void K7UPC(char& c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

std::string upper(std::string_view t) {
  std::string s(t);
  for (char& c : s)
    K7UPC(c);
  return s;
}

std::string_view sub(std::string_view s, int64_t i, int64_t j) {
  if (i < 1) i = 1;
  if (j > static_cast<int64_t>(s.size())) j = static_cast<int64_t>(s.size());
  // Has to come before substr, which throws when its start lies past the end: for "ABC", 5..9
  // becomes 5..3 and returns empty here.
  if (j < i) return {};
  return s.substr(static_cast<size_t>(i - 1), static_cast<size_t>(j - i + 1));
}

// A search for a blank can succeed past the end: in "AB", from 1 to 5, it returns 3.
int64_t find_from(std::string_view s, char ch, int64_t from, int64_t to) {
  for (int64_t p = from; p <= to; ++p)
    if (at(s, p) == ch) return p;
  return 0;
}

bool file_exists(Platform& os, const std::string& name) {
  std::FILE* f = os.fopen(name, "rbe");
  if (!f) return false;
  std::fclose(f);
  return true;
}

} // namespace k7
