// Delimited text data files (comma, tab or semicolon separated, as spreadsheets,
// loggers and database exports write them): records of fields with quoting,
// doubled quotes, separators and line ends inside quotes, CRLF or LF line ends
// and a UTF-8 byte order mark; and the number and missing-value rules of
// their fields.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

class DelimitedReader {
public:
  // Reads f (not owned) with the separator sep.
  DelimitedReader(std::FILE* f, char sep) : f_(f), sep_(sep) {}

  enum class Record { Ok, End, Error };
  // The next record's fields (views valid until the next call). Error: the
  // input could not be read, or one record is longer than any data line
  // should be (an endless line from a device or a lost quote).
  Record next(std::vector<std::string_view>& fields);
  // The line on which the last record started (1-based).
  int64_t line() const { return start_line_; }

private:
  bool fill(); // at least one byte in the buffer, or false at the end
  int get();
  std::FILE* f_;
  char sep_;
  std::string rec_; // unquoted text of the record's fields, back to back
  std::vector<size_t> ends_;
  int64_t line_ = 1, start_line_ = 0;
  bool first_ = true;
  char buf_[65536];
  size_t pos_ = 0, len_ = 0;
  bool eof_ = false, err_ = false;
};

// The field, without blanks around it, as a number: an optional sign,
// digits with an optional decimal mark (the given one), an optional exponent
// (E or e). False for anything else.
bool field_number(std::string_view field, char decimal, double& value);

// A word that stands for a value that was not measured: NaN, NA, N/A, null,
// None or a lone '-', in any letter case (an empty field is missing too).
bool missing_word(std::string_view field);

// The field without blanks (and tabs) around it.
std::string_view field_trim(std::string_view field);

} // namespace k7
