/* The floor of an empty plot: a C program linked to libc alone that writes
 * the bytes xqos2 writes for an empty HP-GL plot (NAME: then STOP:) to
 * standard output. The bench compares the two outputs before timing them. */
#include <string.h>
#include <unistd.h>

static const char kPlot[] = "IN;DI1.0,0.0;PA0,0;SP1;CS;SI;IW;SL;\n"
                            "IW;\n"
                            "SI0.190,0.270;\n"
                            "IW;DI1.0,0.0;\n"
                            "LT;\n"
                            "SI0.190,0.270;\n"
                            "SP1;\n"
                            "DF;PU;SP0;PA11420,8140;\n"
                            "PA0,0;SP0;\n";

int main(void) {
  return write(1, kPlot, strlen(kPlot)) == (ssize_t)strlen(kPlot) ? 0 : 1;
}
