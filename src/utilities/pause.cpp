// pause: holds a command script until the user presses Enter. Writes its
// prompt, reads one line of standard input (its text, or none at end of
// file, is of no account) and stops with the one-blank stop message.
//
// The line is read a byte at a time from the descriptor, not through a
// buffered stream: what follows the line stays in standard input for the
// next program of the script (printf 'a\nb\n' | (pause; cat) prints b).
#include <cerrno>
#include <cstdio>
#include <unistd.h>

int main() {
  std::fputs(" Enter <cr> ... ", stdout);
  std::fflush(stdout);
  for (;;) {
    char ch = 0;
    const ssize_t n = ::read(STDIN_FILENO, &ch, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || ch == '\n') break;
  }
  std::fputs(" \n", stderr);
  return 0;
}
