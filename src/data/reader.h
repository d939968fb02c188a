// The data reader of LOAD: free-format numbers from text lines. Values are
// separated by blanks, commas, tabs or a carriage return; a point takes the
// values it needs from one line and, when that line has too few, from the
// lines after it; the next point starts on a new line.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

// Reads one number token with the grammar of the statement number reader: an
// optional sign, digits with an optional point, an optional exponent (E, e, D
// or d with an optional sign and digits); a lone sign or point reads 0. No
// infinities, no NaN, nothing out of the float range (an underflow reads 0).
bool parse_data_real(std::string_view token, float& value);

// A data file read in large blocks: lines are handed out as views into the
// block, with the same rules as the statement reader's line routine (one
// trailing CR dropped, a line cut at 255 characters, a line of more than
// kMaxRawLine bytes ends the data with an error). The reader owns the stream's
// position: nothing else may read the stream while it is in use.
class BlockReader {
public:
  explicit BlockReader(std::FILE* f);
  // The next line, valid until the next call. 1 a line, 0 end, -1 read error.
  int next(std::string_view& line);

private:
  bool fill(); // reads more after the unread rest; false on a read error
  std::FILE* f_;
  std::vector<char> buf_;
  size_t pos_ = 0, end_ = 0; // the unread bytes
  bool eof_ = false;
};

// Where the values of a data set come from.
struct DataInput {
  std::FILE* f = nullptr;
  // When set, lines come from this reader of f instead of f itself.
  BlockReader* block = nullptr;
  // The command stream: read with the statement reader's line routine, since
  // the interpreter goes on reading the same stream after the data.
  bool command_stream = false;
  // Counts the lines read (none: not counted).
  int64_t* lines = nullptr;
  // A data file (not inline data): lines starting with '#' are comments, a
  // token starting with '#' ends a line's values, and NaN, NA, N/A, null and
  // None read as a missing value (NaN).
  bool file_rules = false;
  // When set, the line already in the work buffer is the next one to read
  // (the data-file scan before the first number leaves it there).
  bool* held = nullptr;
};

// A word that stands for a value that was not measured: NaN, NA, N/A, null or
// None, in any letter case.
bool missing_token(std::string_view token);

// A data-file line that is a comment: its first non-blank character is '#'.
bool comment_line(std::string_view line);

// Reads the next line of a data set into line (comment lines of a data file
// are passed over). 1 a line, 0 end of input, -1 read error.
int next_data_line(const DataInput& in, std::string& line);

// Whether a line read by next_data_line starts with a number (or a missing
// value): the data begin on such a line.
bool starts_with_number(std::string_view line);

// The words of a header line: separated by blanks, commas or tabs, with a
// leading '#' and quotes around a word dropped.
std::vector<std::string> header_words(std::string_view line);

enum class PointRead { Point, End, Error };

// Reads the next point's ncols values into values (ncols 0: one line is
// consumed, nothing read). End: the input ended before the point was complete
// (a partial point is dropped); Error: a value is not a number, or the input
// could not be read. line is a reused work buffer. dvalues, when given, gets
// the same values read in double precision.
PointRead read_point(const DataInput& in, std::string& line, int32_t ncols, float* values,
                     double* dvalues = nullptr);

} // namespace k7
