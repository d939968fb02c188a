// Delimited data files: records and fields as spreadsheets write them, and
// the numbers and missing values of a field.
#include "data/delimited.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace k7 {
namespace {

// All records of a text, each as its fields joined by '|'.
std::vector<std::string> records(const std::string& text, char sep) {
  // The stream reads straight from the memory of text, which must outlive it. The cast is needed
  // because fmemopen takes a pointer to non-const; mode "r" does not write through it.
  std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  DelimitedReader rd(f, sep);
  std::vector<std::string_view> fields;
  std::vector<std::string> out;
  // Any result other than Ok ends the loop, so a read error looks like the end of the data here
  // and needs its own test.
  while (rd.next(fields) == DelimitedReader::Record::Ok) {
    std::string r;
    for (size_t i = 0; i < fields.size(); ++i)
      r += (i ? "|" : "") + std::string(fields[i]);
    // The number after '@' is the line on which the record starts: a record with a line end inside
    // quotes is @1 and its successor @3.
    out.push_back(r + "@" + std::to_string(rd.line()));
  }
  std::fclose(f);
  return out;
}

// A doubled quote inside quotes stands for one quote. Blanks before the opening quote are dropped,
// but those after the closing one stay in the field, hence "a ". Without a closing quote,
// separators and line ends lose their meaning and the rest of the text becomes a single field.
TEST(DelimitedReader, SplitsRecordsAsSpreadsheetsWriteThem) {
  struct Case {
    const char* what;
    std::string text;
    char sep;
    std::vector<std::string> want;
  } cases[] = {
      {"plain rows, LF and CRLF", "a,b\r\n1,2\n", ',', {"a|b@1", "1|2@2"}},
      {"quoted separator and doubled quote", "\"x, \"\"y\"\"\",2\n", ',', {"x, \"y\"|2@1"}},
      {"line end inside quotes", "\"two\nlines\",3\n4,5\n", ',', {"two\nlines|3@1", "4|5@3"}},
      {"empty fields and no final line end", ",,\n1", ',', {"||@1", "1@2"}},
      {"byte order mark",
       "\xEF\xBB\xBF"
       "name;v\n",
       ';',
       {"name|v@1"}},
      {"blanks before a quote are padding", " \"a\" ,1\n", ',', {"a |1@1"}},
      {"tabs", "a\tb\t\n", '\t', {"a|b|@1"}},
      {"a lost quote ends the file", "\"open,1\n2,3\n", ',', {"open,1\n2,3\n@1"}},
  };
  for (const Case& k : cases)
    EXPECT_EQ(records(k.text, k.sep), k.want) << k.what;
}

// Three MiB without a separator or line end must give Error, not one enormous field, so the size
// of a record is bounded.
TEST(DelimitedReader, AnEndlessRecordIsAnError) {
  std::string text(3u << 20, 'x');
  std::FILE* f = fmemopen(text.data(), text.size(), "r");
  DelimitedReader rd(f, ',');
  std::vector<std::string_view> fields;
  EXPECT_EQ(rd.next(fields), DelimitedReader::Record::Error);
  std::fclose(f);
}

// The whole field must be a number once outer blanks are gone, and only the given decimal
// character is accepted: "12.5" fails when it is ','. NaN, inf, hexadecimal and the overflowing
// 1e999 are refused, although strtod would take such texts.
TEST(DelimitedFields, NumbersAndMissingValues) {
  struct Case {
    const char* field;
    char decimal;
    bool number;
    double value;
  } cases[] = {
      {" 12.5 ", '.', true, 12.5}, {"-3e-2", '.', true, -0.03}, {"+7", '.', true, 7},
      {"12,5", ',', true, 12.5},   {"12.5", ',', false, 0},     {"1,5", '.', false, 0},
      {"NaN", '.', false, 0},      {"inf", '.', false, 0},      {"2012-01-31", '.', false, 0},
      {"", '.', false, 0},         {"1e999", '.', false, 0},    {"0x10", '.', false, 0},
  };
  for (const Case& k : cases) {
    double v = 0.0;
    EXPECT_EQ(field_number(k.field, k.decimal, v), k.number) << k.field;
    // The value is compared only for accepted fields, so nothing is promised about it after a
    // refusal.
    if (k.number) {
      EXPECT_DOUBLE_EQ(v, k.value) << k.field;
    }
  }
  // Missing words match whole and in either case: "nan" counts but "nano" does not, and one dash
  // counts but two do not.
  for (const char* w : {"", " ", "-", "NaN", "nan", "NA", "n/a", "null", "None"})
    EXPECT_TRUE(missing_word(w)) << w;
  for (const char* w : {"0", "--", "nano", "Nancy"})
    EXPECT_FALSE(missing_word(w)) << w;
}

} // namespace
} // namespace k7
