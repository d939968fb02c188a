// JSON data files: an array of records as web services and notebooks write
// them ([{"date": "2012-01-31", "price": 12.3}, ...]), read as a stream so
// that any number of records takes the same memory. The keys of the first
// record name the columns, as a header line does.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace k7 {

struct JsonRead {
  bool ok = true;
  std::string error; // what the parser found wrong, when not ok
  size_t byte = 0;   // and where (byte offset)
};

// One record's values, and the texts of those given as strings (empty for
// the others), so that a column of dates can be read as dates.
using JsonRow = std::function<bool(const std::vector<double>&, const std::vector<std::string>&)>;

// Reads the records of f: the objects of the first array that holds objects
// (the whole file, or the value of a key such as "data"). header gets the
// first record's keys once, row each record's values in that order (a number,
// a string that is a number, or NaN for null, text and a key it lacks). A
// callback returning false stops the reading.
JsonRead read_json_records(std::FILE* f,
                           const std::function<bool(const std::vector<std::string>&)>& header,
                           const JsonRow& row);

} // namespace k7
