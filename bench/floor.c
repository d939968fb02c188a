/* The floor of the line benchmark: the least work a program must do to turn
 * a two-column data file into an HP-GL line. It reads the file in 1 MiB
 * blocks, parses each number once in place (plain decimals by hand, anything
 * else with strtod), scales the points to plotter units and writes one
 * "PU x,y;" then one "PD x,y;" a point, each on its own line as xqos2 writes
 * them, through a 1 MiB output buffer. Linked to libc alone.
 * Usage: floor DATAFILE > out.hgl */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define BLOCK (1 << 20)

static char out[BLOCK + 64];
static size_t used;

static void flush_out(void) {
  fwrite(out, 1, used, stdout);
  used = 0;
}

static void put_int(int32_t v) {
  char tmp[12];
  int n = 0;
  uint32_t u = v < 0 ? (uint32_t)0 - (uint32_t)v : (uint32_t)v;
  do {
    tmp[n++] = (char)('0' + u % 10);
    u /= 10;
  } while (u);
  if (v < 0) out[used++] = '-';
  while (n)
    out[used++] = tmp[--n];
}

static void put_cmd(const char* op, int32_t x, int32_t y) {
  out[used++] = op[0];
  out[used++] = op[1];
  put_int(x);
  out[used++] = ',';
  put_int(y);
  out[used++] = ';';
  out[used++] = '\n';
  if (used > BLOCK) flush_out();
}

static const double kTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                              1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

/* One number at p (before end); sets *ok and returns the position after it. */
static const char* number(const char* p, const char* end, double* v, int* ok) {
  const char* s = p;
  int neg = 0;
  if (p < end && (*p == '-' || *p == '+')) neg = *p++ == '-';
  uint64_t m = 0;
  int digits = 0, frac = 0;
  while (p < end && *p >= '0' && *p <= '9' && digits < 18)
    m = m * 10 + (uint64_t)(*p++ - '0'), ++digits;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && *p >= '0' && *p <= '9' && digits < 18)
      m = m * 10 + (uint64_t)(*p++ - '0'), ++digits, ++frac;
  }
  if (p < end && ((*p >= '0' && *p <= '9') || *p == 'e' || *p == 'E')) {
    char buf[64];
    size_t n = 0;
    while (s + n < end && n < sizeof buf - 1 && s[n] != ' ' && s[n] != '\t' && s[n] != '\n')
      buf[n] = s[n], ++n;
    buf[n] = '\0';
    char* e;
    *v = strtod(buf, &e);
    *ok = e != buf;
    return s + n;
  }
  *ok = digits > 0;
  *v = (neg ? -(double)m : (double)m) / kTen[frac];
  return p;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: floor DATAFILE\n");
    return 2;
  }
  FILE* in = fopen(argv[1], "rb");
  if (!in) {
    perror(argv[1]);
    return 1;
  }
  char* buf = malloc(BLOCK + 1);
  size_t have = 0;
  int first = 1, eof = 0;
  fputs("IN;SP1;PU0,0;\n", stdout);
  while (!eof || have > 0) {
    if (!eof) {
      size_t got = fread(buf + have, 1, BLOCK - have, in);
      if (got == 0) eof = 1;
      have += got;
    }
    const char* p = buf;
    const char* end = buf + have;
    for (;;) {
      const char* nl = memchr(p, '\n', (size_t)(end - p));
      if (!nl && !eof) break;
      const char* le = nl ? nl : end;
      if (p == le && !nl) break;
      double x = 0, y = 0;
      int okx = 0, oky = 0;
      while (p < le && (*p == ' ' || *p == '\t'))
        ++p;
      p = number(p, le, &x, &okx);
      while (p < le && (*p == ' ' || *p == '\t'))
        ++p;
      p = number(p, le, &y, &oky);
      if (okx && oky) {
        put_cmd(first ? "PU" : "PD", (int32_t)((float)x * 100.0f), (int32_t)((float)y * 1000.0f));
        first = 0;
      }
      p = nl ? nl + 1 : end;
    }
    have = (size_t)(end - p);
    memmove(buf, p, have);
    if (eof && have == 0) break;
  }
  flush_out();
  fputs("PU;SP0;\n", stdout);
  free(buf);
  fclose(in);
  return 0;
}
