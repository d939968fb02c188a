// Filter devices: definition file names, the temporary page file and its
// rename onto the configured name, and the argument words of the program.
#include "devices/filter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/messages.h"
#include "devices/output.h"

namespace k7 {

std::string filter_definition_name(std::string_view s) {
  // Five characters are enough for the longest prefix tested, K7API; a shorter or empty string is
  // taken whole and ends at the spawn.k7 default.
  std::string u = upper(s.substr(0, std::min<size_t>(s.size(), 5)));
  if (u.starts_with("K7PM") || u.starts_with("PM")) return "pm.k7";
  if (u.starts_with("K7API") || u.starts_with("API")) return "api.k7";
  return "spawn.k7";
}

bool filter_open_page(Context& c, const std::string& page_name) {
  // Only one page can be pending, since the unit and filter_temp are shared, so an unfinished one
  // is dropped first.
  filter_discard_page(c);
  if (page_name.empty()) {
    errno = ENOENT;
    return false;
  }
  const size_t slash = page_name.rfind('/');
  const std::string dir =
      slash == std::string::npos ? std::string() : page_name.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? page_name : page_name.substr(slash + 1);
  // The name plots/a.plt gives plots/.a.plt.XXXXXX: staying in the same directory lets the later
  // rename replace the page in one step.
  std::string tmpl = dir + "." + base + ".XXXXXX";
  int fd = c.os.make_temp(tmpl, O_CLOEXEC);
  if (fd < 0) return false;
  // The temporary file is private; the page it becomes follows the umask
  // like every other output file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  std::FILE* f = ::fdopen(fd, "w");
  if (!f) {
    // Closing and unlinking may overwrite errno, which the caller is promised.
    int e = errno;
    ::close(fd);
    c.os.unlink(tmpl);
    errno = e;
    return false;
  }
  c.io.attach(kUnitFilter, f, tmpl);
  c.devl.filter_page = page_name;
  c.devl.filter_temp = tmpl;
  K7OUTU(c, kUnitFilter);
  return true;
}

bool filter_finish_page(Context& c) {
  std::FILE* f = c.io.file(kUnitFilter);
  bool ok = f != nullptr;
  // Flushing before the close brings out a late write error, such as a full disk, while f is still
  // valid; a truncated page is then unlinked, not renamed.
  if (f && (std::fflush(f) != 0 || std::ferror(f))) ok = false;
  c.io.close(kUnitFilter);
  if (c.devl.filter_temp.empty()) return false;
  if (ok && c.os.rename(c.devl.filter_temp, c.devl.filter_page) != 0) ok = false;
  if (!ok) c.os.unlink(c.devl.filter_temp);
  // An empty name means no page is pending, so a later discard leaves the finished page alone.
  c.devl.filter_temp.clear();
  return ok;
}

void filter_discard_page(Context& c) {
  if (c.devl.filter_temp.empty()) return;
  c.io.close(kUnitFilter);
  c.os.unlink(c.devl.filter_temp);
  c.devl.filter_temp.clear();
}

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ')
      ++i;
    if (i >= text.size()) break;
    std::string w;
    bool quoted = false;
    // Quotes are dropped and may open mid-word: a"b c"d gives ab cd, and "" gives an empty word.
    // An unclosed quote runs to the end of the text.
    while (i < text.size() && (quoted || text[i] != ' ')) {
      if (text[i] == '"')
        quoted = !quoted;
      else
        w.push_back(text[i]);
      ++i;
    }
    words.push_back(std::move(w));
  }
  return words;
}

} // namespace k7
