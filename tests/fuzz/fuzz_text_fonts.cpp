// Fuzz target for the text routines and the font files they read. The first
// byte chooses what the rest of the input is: 0 a text drawn and measured
// with its escapes, 1 a vector font file, 2 a width file, 3 a font map, 4 a UC
// stroke string. Font files are put into a library directory in memory;
// output and messages stay in memory too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/context.h"
#include "common/platform.h"
#include "devices/device_table.h"
#include "fuzz_support.h"
#include "graphics/csize.h"
#include "text/fonts.h"
#include "text/glyphs.h"
#include "text/text.h"

namespace {

void exercise(k7::Context& c, k7::test::MemoryPlatform& fs, const std::string& dir, int mode,
              const std::string& body) {
  const auto n = static_cast<int32_t>(body.size());
  float w = 0.0f, cx = 0.0f, cy = 0.0f;
  switch (mode) {
  case 0: {
    c.dev.IFONTK = 2;
    k7::K7TEXT(c, body, n, 30.0f);
    int32_t nctrl = 0;
    float nup = 0.0f, ndown = 0.0f;
    k7::K7TWID(c, body, n, nctrl, nup, ndown, w);
    c.dev.IFONTK = 0;
    k7::K7TEXT(c, body, n, 0.0f);
    break;
  }
  case 1:
    fs.put(dir + "Fuzz.k7v", body);
    c.files.DEVFONT = "Fuzz";
    c.dev.IFONTK = 2;
    for (int code = 0; code < 256; ++code) {
      const std::string one(1, static_cast<char>(code));
      k7::K7GWR(c, one, 1);
      k7::K7CV(c, code + 1, 1, cx, cy);
    }
    break;
  case 2:
    fs.put(dir + "Fuzz.k7w", body);
    c.files.DEVFONT = "Fuzz";
    c.fonts.VBASE = "Fuzz";
    c.dev.IFONTK = 2;
    for (int code = 0; code < 256; ++code)
      k7::K7CWID(c, std::string(1, static_cast<char>(code)), 1, w);
    break;
  case 3:
    fs.put(dir + "fontmap.k7", body);
    c.files.DEVFONT = "Helvetica";
    k7::K7RFM(c, ' ');
    k7::K7RFM(c, body.empty() ? 'H' : body[0]);
    break;
  default:
    k7::K7UCDR(c, body, n);
    break;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string dir = "lib/";
  {
    k7::fuzz::MemoryRun<k7::test::MemoryPlatform> run;
    run.os.mkdir("lib");
    k7::Context& c = run.c;
    k7::K7LIBD(c, dir);
    k7::K7DEV(c, "HPGL");
    k7::K7SGRA(c, 0);
    c.files.LIBDIR = dir;
    c.dev.LTYPE = 7;
    k7::K7CSIZ(c, 1.0f);
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    exercise(c, run.os, dir, data[0] % 5, body);
  }
  return 0;
}
