// textmode: gives a terminal back its ordinary text screen after a graphics
// program: plain attributes, the cursor home, the screen cleared. Standard
// output that is not a terminal gets nothing. Stops with the one-blank stop
// message.
#include <cstdio>
#include <unistd.h>

int main() {
  if (::isatty(STDOUT_FILENO)) {
    // Attributes off, cursor to the top left, whole screen cleared.
    std::fputs("\x1b[0m\x1b[H\x1b[2J", stdout);
    std::fflush(stdout);
  }
  std::fputs(" \n", stderr);
  return 0;
}
