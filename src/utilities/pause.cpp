// pause: holds a command script until the user presses Enter. Writes its
// prompt, reads one line of standard input (its text, or none at end of
// file, is of no account) and stops with the one-blank stop message.
#include <cstdio>

int main() {
  std::fputs(" Enter <cr> ... ", stdout);
  std::fflush(stdout);
  int ch = 0;
  while ((ch = std::getchar()) != EOF && ch != '\n') {
  }
  std::fputs(" \n", stderr);
  return 0;
}
