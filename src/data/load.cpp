// LOAD and SCAN: the argument text and its specifiers, reading the data set
// into the point buffer and its scratch file, the three phases the
// interpreter asks for, and the end of the statement.
#include "data/load.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/messages.h"
#include "data/arithmetic.h"
#include "data/autoscale.h"
#include "data/reader.h"
#include "data/series.h"
#include "devices/page.h"
#include "graphics/csize.h"

namespace k7 {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a data file for reading. Only a regular file is a data file (a FIFO
// would wait for a writer, a device might never end), and never a file this
// run writes its messages to, which would grow as it is read.
FilePtr open_data_file(Context& c, const std::string& path) {
  if (path.empty()) return nullptr;
  const int fd = c.os.open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0 || !regular_file(fd)) return nullptr;
  if (c.io.is_message_file(fd)) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, "r");
  if (!f) {
    ::close(fd);
    return nullptr;
  }
  return FilePtr(f);
}

// Finds one key in the upper-cased specifier list and fills its column and
// expression. False on a syntax error (after the two error lines).
bool extract_key(Context& c, const std::string& specs, std::string_view key, int32_t& col,
                 Text<40>& expr) {
  const size_t pos = specs.find(key);
  if (pos == std::string::npos) {
    col = -1;
    expr.clear();
    return true;
  }
  const size_t start = pos + key.size();
  const size_t stop = specs.find(',', start);
  const std::string e =
      specs.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
  expr = e;
  if (c.run.DEBUGF) K7MSG(c, "Expression buffer: " + e);
  bool ok = false;
  const size_t h = e.find('#');
  if (h != std::string::npos) {
    // The column is the integer right after the first '#'; only columns 1 to
    // 9 exist in the column store.
    size_t j = h + 1;
    const size_t first = j;
    if (j < e.size() && (e[j] == '+' || e[j] == '-')) ++j;
    const size_t digits = j;
    while (j < e.size() && e[j] >= '0' && e[j] <= '9')
      ++j;
    int32_t v = 0;
    if (j > digits && parse_int(std::string_view(e).substr(first, j - first), v) && v >= 1 &&
        v <= kMaxColumns) {
      col = v;
      ok = true;
    }
  } else {
    int32_t st = 0;
    float v = 0.0f;
    K7GF(c, e, static_cast<int32_t>(e.size()), st, v);
    if (st == 0) {
      col = 0;
      ok = true;
    }
  }
  if (!ok) {
    K7MSG(c, "ERROR: Syntax in LOAD specifier for: " + std::string(key));
    K7MSG(c, "Bad buffer: " + specs);
  }
  return ok;
}

void usage_block(Context& c, std::string_view text) {
  K7MSG(c, "ERROR: Improper LOAD syntax.");
  K7MSG(c, "BAD BUFFER: ");
  K7MSG(c, text);
  K7MSG(c, "The statement was ignored.");
  K7MSG(c, "To use the default file formats:");
  K7MSG(c, "LOAD:filename");
  K7MSG(c, "Example arithmetic:");
  K7MSG(c, "LOAD:filename,x=#1,y=log(#2)");
  K7MSG(c, "Error bars:");
  K7MSG(c, "LOAD:filename,y=#1,x=#3,sx=#4,sy=#5");
  K7MSG(c, "For PIE charts (slices/colors/attrib):");
  K7MSG(c, "LOAD:filename,s=#1,c=#2,a=#3");
}

void clear_for_read(DataState& d) {
  d.scratch.close(); // a leftover scratch file never mixes with a new data set
  d.NPTS = 0;
  d.NOFF = 0;
  for (int32_t s = 0; s < kSlots; ++s) {
    d.ICOL[s] = -1;
    d.EXPR[s].clear();
  }
  d.NCOLS = 0;
  d.XERR = d.YERR = d.ZERR = false;
  d.STDINF = false;
  d.EOFIN = false;
  d.EQX = d.EQY = false;
  d.NAME.clear();
  for (Extremes& e : d.EXT)
    e = Extremes{};
  d.NEWMX = d.NEWMY = 1;
  d.IGX = d.IGY = 0;
}

// Arithmetic, range comparison and polar conversion of the block in memory.
void process_block(Context& c, int32_t n, bool last) {
  DataState& d = c.data;
  for (int32_t s = 0; s < kSlots; ++s)
    array_arithmetic(c, d.A[s].data(), n, d.EXPR[s].view());
  compare_ranges(c, n);
  const int32_t style = c.st.STYLE;
  if (style == kStylePolar || style == kStyleCylinder) {
    debug_msg(c, last ? "Converting from polar coordinates." : "Converting from polar cordinates.");
    for (int32_t i = 0; i < n; ++i) {
      const float angle = d.X[i], radius = d.Y[i];
      d.X[i] = radius * std::cos(angle);
      d.Y[i] = radius * std::sin(angle);
    }
  }
}

void track(Extremes& e, float v, int32_t g, int32_t* newmax) {
  if (v > e.MAXV) {
    e.MAXV = v;
    e.IMAX = g;
    if (newmax) ++*newmax;
  }
  if (v < e.MINV) {
    e.MINV = v;
    e.IMIN = g;
  }
}

// Stores one point's column values in the next place of the block.
void store_point(Context& c, const float* vals) {
  DataState& d = c.data;
  const InterpState& s = c.st;
  const int32_t i = d.NPTS;
  const int32_t g = d.NOFF + i + 1; // global point number
  const bool gridded =
      (s.STYLE == kStyle3D && s.IGRID3 == 1) || (s.STYLE == kStyleContour && s.CGRID);
  if (gridded) {
    d.IGX = d.IGX % (s.NX > 0 ? s.NX : 1) + 1;
    d.IGY = d.IGY % (s.NY > 0 ? s.NY : 1) + 1;
  }
  for (int32_t k = 0; k < kSlots; ++k) {
    const int32_t col = d.ICOL[k];
    float v = static_cast<float>(g);
    if (col >= 1)
      v = vals[col - 1];
    else if (gridded && k == kX)
      v = static_cast<float>(d.IGX);
    else if (gridded && k == kY)
      v = static_cast<float>(d.IGY);
    d.A[k][i] = v;
  }
  if (s.STYLE == kStylePie) {
    d.SX[i] = std::trunc(d.SX[i]);
    d.SY[i] = d.ICOL[kSY] >= 1 ? std::trunc(d.SY[i]) : 0.0f;
  }
  d.NPTS = i + 1;
  const bool with_z = s.STYLE == kStyle3D || s.STYLE == kStyleContour;
  if (g == 1) {
    const int32_t n = with_z ? 3 : 2;
    for (int32_t k = 0; k < n; ++k)
      d.EXT[k] = Extremes{d.A[k][i], d.A[k][i], g, g};
  } else {
    track(d.EXT[kX], d.X[i], g, &d.NEWMX);
    track(d.EXT[kY], d.Y[i], g, &d.NEWMY);
    if (with_z) track(d.EXT[kZ], d.Z[i], g, nullptr);
  }
  if (with_z && d.NPTS == 2) {
    d.EQX = d.X[0] == d.X[1];
    d.EQY = d.Y[0] == d.Y[1];
  }
}

enum class Flush { Done, EndData, Fail };

// Moves the full block to the scratch file, opening it the first time.
Flush flush_block(Context& c) {
  DataState& d = c.data;
  if (!d.scratch.is_open()) {
    if (!d.scratch.open(c.os.temp_file())) {
      K7MSG(c, "ERROR opening scratch file.");
      if (c.st.STYLE == kStyle2D) return Flush::EndData;
      K7MSG(c, "Plot terminated.");
      return Flush::Fail;
    }
    debug_msg(c, "Buffer exceeded - opened scratch file.");
  }
  process_block(c, d.NPTS, false);
  if (!d.scratch.append(d.A, d.NPTS)) {
    K7MSG(c, "ERROR: LOAD Scratch file");
    d.scratch.close();
    return Flush::Fail;
  }
  d.NOFF += d.NPTS;
  d.NPTS = 0;
  return Flush::Done;
}

void debug_summary(Context& c) {
  const DataState& d = c.data;
  K7MSG(c, "Total points: " + std::to_string(d.NOFF) + "  File: " + d.NAME);
  const int32_t style = c.st.STYLE;
  if (style == kStylePie) {
    for (int32_t i = 0; i < d.NPTS; ++i)
      K7MSGR(c, "Pie slice value: ", d.X[i]);
  } else if (style == kStylePolar || style == kStyleCylinder) {
    K7MSGR(c, "Theta-low: ", d.R[kX].LOW);
    K7MSGR(c, "Theta-high: ", d.R[kX].HIGH);
    K7MSGR(c, "Radius-low: ", d.R[kY].LOW);
    K7MSGR(c, "Radius-high: ", d.R[kY].HIGH);
  } else if (style == kStyle3D || style == kStyleContour) {
    K7MSGR(c, "Z-LOW: ", d.R[kZ].LOW);
    K7MSGR(c, "Z-HIGH: ", d.R[kZ].HIGH);
  } else {
    K7MSGR(c, "X-LOW: ", d.R[kX].LOW);
    K7MSGR(c, "X-HIGH: ", d.R[kX].HIGH);
    K7MSGR(c, "Y-LOW: ", d.R[kY].LOW);
    K7MSGR(c, "Y-HIGH: ", d.R[kY].HIGH);
  }
  K7MSG(c, "Finished scanning data.");
}

// Names the data file and line of a reading error.
void where_in_data(Context& c, std::string_view name, int64_t line) {
  K7MSG(c, " Data file " + std::string(name) + ", line " + std::to_string(line) + ".");
}

// The read phase: returns the status (0, 1 file not opened, 2 no data).
int32_t read_phase(Context& c, std::string_view buf) {
  DataState& d = c.data;
  const int32_t style = c.st.STYLE;
  clear_for_read(d);

  // Data source and specifier list.
  // Blanks around the name are padding, never part of it (" d.dat ,y=#2").
  const std::string_view text = trimmed_both(buf);
  const size_t comma = text.find(',');
  const size_t equals = text.find('=');
  bool stream = false; // the data follow in the command stream
  std::string_view source;
  std::string specs;
  if (comma == std::string_view::npos && equals == std::string_view::npos) {
    stream = text.empty();
    if (stream) debug_msg(c, "Data points from input stream.");
    source = text;
    specs = style == kStylePie ? "s=#1"
            : (style == kStyle3D || style == kStyleContour || style == kStyleCylinder)
                ? "x=#1,y=#2,z=#3"
                : "x=#1,y=#2";
  } else if (at(text, 2) == '=') {
    stream = true;
    specs = std::string(text);
  } else {
    source = trimmed_both(text.substr(0, comma));
    if (comma != std::string_view::npos) specs = std::string(text.substr(comma + 1));
  }
  specs = upper(specs);

  // Specifiers.
  static constexpr std::string_view kKeys[kSlots] = {"X=", "Y=", "Z=", "SX=", "SY=", "SZ="};
  int32_t errors = 0;
  for (int32_t k = 0; k < kSlots; ++k)
    if (!extract_key(c, specs, kKeys[k], d.ICOL[k], d.EXPR[k])) ++errors;
  if (style == kStylePie) {
    static constexpr std::string_view kPieKeys[3] = {"S=", "C=", "A="};
    static constexpr int32_t kPieSlots[3] = {kX, kSX, kSY};
    for (int32_t k = 0; k < 3; ++k)
      if (!extract_key(c, specs, kPieKeys[k], d.ICOL[kPieSlots[k]], d.EXPR[kPieSlots[k]])) ++errors;
  }
  for (int32_t k = 0; k < kSlots; ++k)
    if (d.ICOL[k] > d.NCOLS) d.NCOLS = d.ICOL[k];
  if (style != kStylePie) {
    d.XERR = d.ICOL[kSX] != -1;
    d.YERR = d.ICOL[kSY] != -1;
    d.ZERR = d.ICOL[kSZ] != -1;
    if (d.XERR) debug_msg(c, "X-error bar flag set");
    if (d.YERR) debug_msg(c, "Y-error bar flag set");
  }
  if (errors > 0) {
    // Nothing is loaded; the status keeps the interpreter from drawing the
    // axes that wait for this data set.
    usage_block(c, text);
    return 2;
  }

  // Open the data source.
  FilePtr file;
  DataInput in;
  int64_t file_lines = 0;
  in.lines = &file_lines;
  if (stream) {
    in.f = c.io.file(c.io.INCHAN);
    in.command_stream = true;
    in.lines = &c.run.source_line;
    d.NAME = "(input stream)";
  } else if (source.substr(0, 5) == "STDIN") {
    in.f = c.io.file(kUnitStdin);
    d.STDINF = true;
    d.NAME = "STDIN";
  } else {
    // A name with a directory of its own is used as it is; any other name is
    // looked for beside the command file.
    d.NAME = at(source, 1) == '/' ? std::string(source) : c.run.INDIR + std::string(source);
    file = open_data_file(c, d.NAME);
    if (!file) {
      K7MSG(c, "ERROR opening file: ");
      K7MSG(c, d.NAME);
      return 1;
    }
    in.f = file.get();
  }

  // Read the points.
  float* vals = d.COLS.data();
  for (;;) {
    const PointRead r = in.f ? read_point(in, d.line, d.NCOLS, vals) : PointRead::End;
    if (r == PointRead::End) {
      if (in.command_stream) {
        debug_msg(c, "EOF on input stream!");
        d.EOFIN = true;
      }
      break;
    }
    if (r == PointRead::Error) {
      if (d.NPTS == 0 && d.NOFF == 0) {
        K7MSG(c, "NO data values!");
        if (file) where_in_data(c, d.NAME, file_lines);
        return 2;
      }
      if (file) {
        K7MSG(c, "ERROR: Reading data point.");
        K7MSG(c, "Will use the values read so far.");
        where_in_data(c, d.NAME, file_lines);
      } else {
        debug_msg(c, "Read points from the input stream.");
      }
      break;
    }
    // A full block moves to the scratch file only when one more point comes,
    // so a data set of exactly 2048 points stays in memory.
    if (d.NPTS == kBlock) {
      const Flush f = flush_block(c);
      if (f == Flush::Fail) return 2;
      if (f == Flush::EndData) break;
    }
    store_point(c, vals);
  }
  file.reset();

  // The last block.
  process_block(c, d.NPTS, true);
  if (d.scratch.is_open() && !d.scratch.append(d.A, d.NPTS)) {
    K7MSG(c, "ERROR: LOAD Scratch file");
    d.scratch.close();
    return 2;
  }
  d.NOFF += d.NPTS;
  if (c.run.DEBUGF) debug_summary(c);
  return 0;
}

// Walks the data set block by block: the buffer when it holds everything,
// otherwise the scratch file from its first record.
void plot_phase(Context& c, BlockPlotter plot_block) {
  DataState& d = c.data;
  plot_begin(c);
  if (!d.scratch.is_open()) {
    plot_block(c, d.NPTS, true);
    return;
  }
  if (!d.scratch.rewind()) {
    K7MSG(c, "ERROR: LOAD Scratch file");
    return;
  }
  int32_t left = d.NOFF;
  for (bool first = true; left > 0; first = false) {
    const int32_t n = left < kBlock ? left : kBlock;
    if (!d.scratch.read(d.A, n)) {
      K7MSG(c, "ERROR: LOAD Scratch file");
      return;
    }
    d.NPTS = n;
    plot_block(c, n, first);
    left -= n;
  }
}

// The end of a LOAD: character size and scratch file back to normal, and a
// command stream that ended inside the data ends the run once what was drawn
// is safely written.
void end_statement(Context& c) {
  DataState& d = c.data;
  K7CSIZ(c, c.text.CHSIZE); // symbols of the plot phase change the size
  c.run.NEWFIL = false;
  if (d.scratch.is_open()) {
    d.scratch.close();
    debug_msg(c, "Closed scratch file.");
  }
  if (d.EOFIN && !d.STDINF) {
    K7MSG(c, "Unexpected EOF on input! STOP");
    int32_t pause = c.st.IPAUSE;
    K7ENDP(c, pause);
    c.io.flush_all();
    c.request_stop(1);
  }
}

} // namespace

bool walk_data_set(Context& c, const std::function<void(int32_t n, int32_t offset)>& fn) {
  DataState& d = c.data;
  if (!d.scratch.is_open()) {
    fn(std::clamp(d.NPTS, int32_t{0}, kBlock), 0);
    return true;
  }
  auto fail = [&] {
    K7MSG(c, "ERROR: LOAD Scratch file");
    return false;
  };
  if (!d.scratch.rewind()) return fail();
  const int32_t total = d.NOFF;
  for (int32_t offset = 0; offset < total; offset += kBlock) {
    const int32_t n = std::min(total - offset, kBlock);
    if (!d.scratch.read(d.A, n)) return fail();
    fn(n, offset);
  }
  // Back to the first block, as the plot phase had it.
  const int32_t first = std::min(total, kBlock);
  if (!d.scratch.rewind() || !d.scratch.read(d.A, first)) return fail();
  d.NPTS = first;
  return true;
}

void K7LOAD(Context& c, std::string_view buf, bool read, bool autoscale, BlockPlotter plotter,
            int32_t& status, void (*grid_ready)(Context&)) {
  const bool plot = plotter != nullptr;
  status = 0;
  const bool scan = read && !autoscale && !plot;
  if (read) {
    if (!scan) series_load_start(c); // stacked-bar base and remembered autoscale flags
    status = read_phase(c, buf);
    if (scan) {
      // A SCAN only gathers ranges: its scratch file is not kept.
      c.data.scratch.close();
      return;
    }
    if (status == 2) end_statement(c);
    if (status != 0) return;
  }
  if (autoscale) {
    status = autoscale_phase(c, grid_ready);
    if (status != 0) {
      end_statement(c);
      return;
    }
  }
  if (plot) {
    plot_phase(c, plotter);
    reset_range(c, kZ);
    end_statement(c);
  }
}

} // namespace k7
