// Free-format data reading: number tokens and points from lines.
#include "data/reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/channels.h"

namespace k7 {
namespace {

TEST(ParseDataReal, AcceptsTheStatementNumberGrammar) {
  struct Case {
    const char* token;
    float value;
  } good[] = {{"1", 1.0f},        {"-2.5", -2.5f},  {"+3", 3.0f},      {".5", 0.5f},
              {"5.", 5.0f},       {"1e3", 1000.0f}, {"1.5D2", 150.0f}, {"2d-1", 0.2f},
              {"1E+2", 100.0f},   {"1e-400", 0.0f}, {"-", 0.0f},       {".", 0.0f},
              {"3.4e38", 3.4e38f}};
  for (const Case& k : good) {
    float v = -99.0f;
    EXPECT_TRUE(parse_data_real(k.token, v)) << k.token;
    EXPECT_FLOAT_EQ(v, k.value) << k.token;
  }
  float v = -99.0f;
  ASSERT_TRUE(parse_data_real("-0", v));
  EXPECT_TRUE(std::signbit(v));
  for (const char* bad :
       {"1e400", "nan", "inf", "-inf", "0x10", "1e", "1.2.3", "abc", "1-2", "e5", "3*1.5", "1/"}) {
    float w = 7.0f;
    EXPECT_FALSE(parse_data_real(bad, w)) << bad;
    EXPECT_EQ(w, 7.0f) << bad;
  }
}

// How a stream is read: a character at a time as standard input is, with the
// statement reader's line routine as inline data is, or by blocks as a data
// file is.
enum class Via { Stream, Command, Blocks };

// A stream holding the text, read the way a data file is.
struct Input {
  explicit Input(const std::string& text, Via via = Via::Stream) : body(text) {
    f = fmemopen(body.data(), body.size(), "r");
    in.f = f;
    in.command_stream = via == Via::Command;
    if (via == Via::Blocks) {
      block = std::make_unique<BlockReader>(f);
      in.block = block.get();
    }
  }
  ~Input() { std::fclose(f); }
  std::string body;
  std::FILE* f;
  std::unique_ptr<BlockReader> block;
  DataInput in;
  std::string line;
};

// Reads points until the input stops; returns them and how it stopped.
std::vector<std::vector<float>> read_all(Input& s, int32_t ncols, PointRead& last) {
  std::vector<std::vector<float>> pts;
  float v[9] = {};
  while ((last = read_point(s.in, s.line, ncols, v)) == PointRead::Point)
    pts.emplace_back(v, v + ncols);
  return pts;
}

TEST(ReadPoint, SeparatorsShortLinesAndExtraValues) {
  for (Via via : {Via::Stream, Via::Command, Via::Blocks}) {
    Input s("1 2 3\n4,,5\t6\r\n\n7\n8 9\n", via);
    PointRead last;
    auto pts = read_all(s, 2, last);
    // "7" has one value: the point takes its second from the next line.
    const std::vector<std::vector<float>> want = {{1, 2}, {4, 5}, {7, 8}};
    EXPECT_EQ(pts, want);
    EXPECT_EQ(last, PointRead::End);
  }
}

TEST(ReadPoint, ThreeValuesALineForFiveColumnsTakeTheRestFromTheNextLine) {
  Input s("1 2 3\n4 5 6\n7 8 9\n10 11\n");
  PointRead last;
  auto pts = read_all(s, 5, last);
  const std::vector<std::vector<float>> want = {{1, 2, 3, 4, 5}, {7, 8, 9, 10, 11}};
  EXPECT_EQ(pts, want);
}

TEST(ReadPoint, TextStopsWithAnErrorButUnneededTextIsIgnored) {
  Input s("1 2 comment\n3 x\n5 6\n");
  PointRead last;
  auto pts = read_all(s, 2, last);
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_EQ(last, PointRead::Error);
  // The offending line was consumed; reading goes on after it.
  float v[2];
  EXPECT_EQ(read_point(s.in, s.line, 2, v), PointRead::Point);
  EXPECT_EQ(v[0], 5.0f);
}

TEST(ReadPoint, NoColumnsConsumeOneLinePerPoint) {
  Input s("a\n\nb\n");
  PointRead last;
  EXPECT_EQ(read_all(s, 0, last).size(), 3u);
}

TEST(ReadPoint, LongLineIsCutAt255Characters) {
  for (Via via : {Via::Stream, Via::Blocks}) {
    // 254 characters of blanks then "12345": only "1" lies within the first 255.
    Input s(std::string(254, ' ') + "12345 7\n8\n", via);
    float v[2];
    ASSERT_EQ(read_point(s.in, s.line, 2, v), PointRead::Point);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 8.0f);
  }
}

TEST(ReadPoint, NumbersReadInPlaceKeepTheTokenRules) {
  // A token is a number only as a whole: what follows the digits up to the
  // next separator belongs to it. The last line has no line end.
  const std::string text = "1.5e2,2d1\n+3 -.5\r\n4 5x\n6 7\r";
  for (Via via : {Via::Stream, Via::Blocks}) {
    Input s(text, via);
    PointRead last;
    auto pts = read_all(s, 2, last);
    const std::vector<std::vector<float>> want = {{150, 20}, {3, -0.5f}};
    EXPECT_EQ(pts, want);
    EXPECT_EQ(last, PointRead::Error);
    float v[2];
    ASSERT_EQ(read_point(s.in, s.line, 2, v), PointRead::Point);
    EXPECT_EQ(v[1], 7.0f);
  }
}

// Plain decimals are converted by hand: each token must read as the float
// from_chars makes of the same digits, bit for bit.
void expect_read_as_from_chars(const std::vector<std::string>& toks) {
  std::string text;
  for (const std::string& t : toks)
    text += t + " 0\n";
  Input s(text, Via::Blocks);
  PointRead last;
  const auto pts = read_all(s, 2, last);
  ASSERT_EQ(pts.size(), toks.size());
  for (size_t i = 0; i < toks.size(); ++i) {
    const std::string& tok = toks[i];
    const size_t skip = tok[0] == '-' || tok[0] == '+' ? 1 : 0;
    float want = 0.0f;
    const auto r = std::from_chars(tok.data() + skip, tok.data() + tok.size(), want);
    ASSERT_EQ(r.ptr, tok.data() + tok.size()) << tok;
    if (tok[0] == '-') want = -want;
    EXPECT_EQ(std::bit_cast<uint32_t>(pts[i][0]), std::bit_cast<uint32_t>(want)) << tok;
  }
}

TEST(ReadPoint, PlainDecimalsRoundAsTheFullConversionDoes) {
  // Ties between two floats (2^24 + 1 and 2^25 + 2 lie halfway) and values
  // just off them, the edges of the exact float and double paths, leading
  // zeros, signs and zeros, more digits than 64 bits hold.
  expect_read_as_from_chars(
      {"16777216", "16777217", "16777218", "16777219", "33554434", "33554434.0000001",
       "16777217.000000001", "0.1", "-0.0", "+0", "00000000000000000000001.5", "9007199254740993",
       "9007199254740993.5", "1234567890123456789", "12345678901234567890.5",
       "0.0000000000000000000001", "0.00000000000000000000001", "3.4028235",
       "340282346638528859811704183484516925440", "1.00000005960464477539062",
       "1.000000059604644775390625", "0.999999970197677612304688", "62.831853", "-0.123456", "7.",
       ".25",
       // Their doubles fall on a point halfway between two floats, the decimals
       // not: rounded twice they would come out one float off.
       "0.0000008489594449656579", "0.0000007661368783828948", "0.0000005004807519526366"});
  // A sweep of the shapes data files hold: up to 12 digits each side of the point.
  std::mt19937_64 rng(7);
  std::vector<std::string> toks;
  for (int i = 0; i < 200000; ++i) {
    std::string tok = rng() % 4 == 0 ? "-" : "";
    const int before = static_cast<int>(rng() % 12) + 1, after = static_cast<int>(rng() % 13);
    for (int k = 0; k < before; ++k)
      tok += static_cast<char>('0' + rng() % 10);
    if (after > 0) tok += '.';
    for (int k = 0; k < after; ++k)
      tok += static_cast<char>('0' + rng() % 10);
    toks.push_back(tok);
  }
  expect_read_as_from_chars(toks);
}

TEST(ReadPoint, BlocksJoinLinesAcrossReadsAndStopAnEndlessLine) {
  // More lines than one block holds: the lines cut by a block's end are whole.
  std::string text;
  for (int i = 0; i < 200000; ++i)
    text += std::to_string(i) + " " + std::to_string(i % 97) + "\n";
  Input s(text, Via::Blocks);
  PointRead last;
  auto pts = read_all(s, 2, last);
  ASSERT_EQ(pts.size(), 200000u);
  EXPECT_EQ(last, PointRead::End);
  for (size_t i = 0; i < pts.size(); i += 997)
    EXPECT_EQ(pts[i], (std::vector<float>{float(i), float(i % 97)})) << i;

  // A line longer than any line may be ends the data with an error.
  Input endless("1 2\n" + std::string(kMaxRawLine + 10, '3'), Via::Blocks);
  float v[2];
  EXPECT_EQ(read_point(endless.in, endless.line, 2, v), PointRead::Point);
  EXPECT_EQ(read_point(endless.in, endless.line, 2, v), PointRead::Error);
}

} // namespace
} // namespace k7
