// The floor of the benchmark: the least work a plotting program must do for a
// line graph to HP-GL: read two numbers per line with std::from_chars, scale
// them to plotter units and write one "PD x,y;" per point through a large
// buffer. Usage: floor DATAFILE > out.hgl
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: floor DATAFILE\n");
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (!in) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<char> data;
  char chunk[1 << 16];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
    data.insert(data.end(), chunk, chunk + n);
  std::fclose(in);

  std::vector<char> out(1 << 20);
  size_t used = 0;
  auto flush = [&] {
    std::fwrite(out.data(), 1, used, stdout);
    used = 0;
  };
  const char* p = data.data();
  const char* end = p + data.size();
  std::fputs("IN;SP1;PU0,0;\n", stdout);
  while (p < end) {
    float x = 0.0f, y = 0.0f;
    while (p < end && (*p == ' ' || *p == '\t'))
      ++p;
    auto r1 = std::from_chars(p, end, x);
    p = r1.ptr;
    while (p < end && (*p == ' ' || *p == '\t'))
      ++p;
    auto r2 = std::from_chars(p, end, y);
    p = r2.ptr;
    while (p < end && *p != '\n')
      ++p;
    if (p < end) ++p;
    if (r1.ec != std::errc{} || r2.ec != std::errc{}) continue;
    if (used + 64 > out.size()) flush();
    used += static_cast<size_t>(std::snprintf(out.data() + used, 64, "PD%d,%d;\n",
                                              static_cast<int>(x * 100.0f),
                                              static_cast<int>(y * 1000.0f)));
  }
  flush();
  std::fputs("PU;SP0;\n", stdout);
  return 0;
}
