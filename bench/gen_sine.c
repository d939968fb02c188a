/* Writes a noisy sine of N points (two columns, x and y; the same shape as
 * bench/gen_data.py) quickly enough for the largest benchmark: 1e8 points,
 * 2.5 GB. The noise comes from a fixed xorshift generator, so every run
 * writes the same file.
 * Usage: gen_sine N OUTFILE */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static uint64_t state = 0x9E3779B97F4A7C15u;

static double uniform(void) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return ((state >> 11) + 0.5) * (1.0 / 9007199254740992.0);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: gen_sine N OUTFILE\n");
    return 2;
  }
  const long long n = (long long)strtod(argv[1], NULL);
  FILE* f = fopen(argv[2], "w");
  if (n <= 0 || !f) {
    fprintf(stderr, "gen_sine: bad count or cannot write %s\n", argv[2]);
    return 2;
  }
  static char buf[1 << 20];
  setvbuf(f, buf, _IOFBF, sizeof buf);
  const double step = 20.0 * M_PI / (double)n;
  for (long long i = 0; i < n; ++i) {
    const double x = (double)i * step;
    /* Box-Muller: one normal deviate of spread 0.1 per point. */
    const double noise = 0.1 * sqrt(-2.0 * log(uniform())) * cos(2.0 * M_PI * uniform());
    fprintf(f, "%.6f %.6f\n", x, sin(x) + noise);
  }
  return fclose(f) == 0 ? 0 : 1;
}
