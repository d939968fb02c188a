// The SVG, PDF, EPS and PNG devices. All four turn what is drawn into stroked
// paths, filled areas and text runs in points (x right, y down, no page
// turn), handed on as they are drawn so that a page of any length holds
// little memory: they become operations for cairo, measured a batch at a time
// on a cairo recording surface whose ink extents, joined, give the cropped
// page, and kept (with the SVG elements) in a spool until the page ends,
// when the page is written:
//   SVG  our own serializer (text stays text, numbers at fixed precision, no
//        dates or counters that vary), one file per page;
//   PDF  every page of the output in one document, each page written as it
//        ends and the document's end when the output closes;
//   EPS  the page drawn onto cairo's encapsulated PostScript surface, cropped
//        to the ink itself (no margin: the bounding box is the figure's
//        size in a document), text in the embedded fonts, one file per page;
//   PNG  the recorded operations painted on white at the row's resolution,
//        one file per page.
// Consecutive draws with the pen down make one path, stroked once when the
// pen lifts or the colour, width or dash pattern changes, so a dash pattern
// runs on along a whole series (a long one is stroked in pieces, the pattern
// carried from each piece to the next).

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/channels.h"
#include "common/clock.h"
#include "common/messages.h"
#include "common/numeric.h"
#include "common/unicode_symbols.h"
#include "devices/cairo_fonts.h"
#include "devices/cairo_lib.h"
#include "devices/device_rows.h"
#include "devices/output.h"
#include "devices/png_writer.h"

namespace k7 {

namespace {

enum class Kind { Svg, Pdf, Eps, Png };

// What a page draws, as operations for cairo, in the order drawn: each is a
// byte and its operands. They are played onto cairo once the page's box is
// known, the box itself being measured from them as they are made.
enum class Op : uint8_t {
  Style,  // rgb, width, dash count, dashes: a stroke's colour, width and pattern from its start
  Offset, // the dash pattern from this distance along it
  Move,   // x y
  Line,   // x y
  Dot,    // a zero-length line where the pen is
  Stroke, // the path so far
  Fill,   // rgb, count, x y pairs (NaN pairs end rings)
  Text,   // a run of characters on one baseline
};

template <class T> void put(std::string& t, T v) {
  t.append(reinterpret_cast<const char*>(&v), sizeof v);
}
template <class T> T take(std::string_view s, size_t& at) {
  T v{};
  if (at + sizeof v <= s.size()) std::memcpy(&v, s.data() + at, sizeof v);
  at += sizeof v;
  return v;
}

// Bytes kept for the end of the page, in the pieces they were written in: in
// memory up to a bound, then in a temporary file, so a page of any length
// holds little memory.
class Spool {
public:
  Spool() = default;
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;
  ~Spool() {
    if (file_) std::fclose(file_);
  }
  static constexpr size_t kInMemory = size_t{4} << 20; // bytes

  void append(std::string_view s) {
    if (s.empty()) return;
    if (!file_ && !tried_ && mem_.size() + s.size() > kInMemory) {
      tried_ = true;
      file_ = std::tmpfile(); // none: the page stays in memory
      if (file_) {
        write(mem_);
        std::string().swap(mem_);
      }
    }
    const auto n = static_cast<uint32_t>(s.size());
    if (file_) {
      write(std::string_view(reinterpret_cast<const char*>(&n), sizeof n));
      write(s);
    } else {
      put(mem_, n);
      mem_ += s;
    }
  }
  // Calls f(piece) for each piece in order; false when the file lost some.
  template <class F> bool each(F&& f) {
    if (!file_) {
      for (size_t at = 0; at + sizeof(uint32_t) <= mem_.size();) {
        const auto n = take<uint32_t>(mem_, at);
        f(std::string_view(mem_).substr(at, n));
        at += n;
      }
      return true;
    }
    if (failed_ || std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) return false;
    std::string piece;
    uint32_t n = 0;
    while (std::fread(&n, sizeof n, 1, file_) == 1) {
      piece.resize(n);
      if (std::fread(piece.data(), 1, n, file_) != n) return false;
      f(std::string_view(piece));
    }
    return !std::ferror(file_);
  }

private:
  void write(std::string_view s) {
    if (!failed_ && std::fwrite(s.data(), 1, s.size(), file_) != s.size()) failed_ = true;
  }
  std::string mem_;
  std::FILE* file_ = nullptr;
  bool tried_ = false, failed_ = false;
};

// The points of a stroke that shape its picture, in order, as they arrive;
// emit(x, y, starts) takes each, starts true for the first point of each
// subpath. A point equal to the one before adds nothing and is left out. A
// solid stroke with round joins and caps inks exactly the points within half
// its width of its polyline, so a run of points along one vertical or
// horizontal line inks no more than its two extreme points do: of such a run
// only the first point, the extremes and the last are kept (a dense series
// has hundreds of points in each column of the page). A dash pattern runs
// along the path's length, so a dashed stroke keeps every point that moves.
class StrokeWalk {
public:
  explicit StrokeWalk(bool collapse = true) : collapse_(collapse) {}
  template <class Emit> void start(float x, float y, Emit&& emit) {
    end(emit);
    put(x, y, true, emit);
    anchor_ = {x, y, seq_++};
  }
  template <class Emit> void point(float x, float y, Emit&& emit) {
    if (!collapse_) {
      put(x, y, false, emit);
      return;
    }
    if (axis_ >= 0) {
      if ((axis_ == 0 ? x : y) == line_) {
        extend({x, y, seq_++});
        return;
      }
      end(emit);
    }
    axis_ = x == anchor_.x ? 0 : y == anchor_.y ? 1 : -1;
    if (axis_ < 0) {
      put(x, y, false, emit);
      anchor_ = {x, y, seq_++};
      return;
    }
    line_ = axis_ == 0 ? anchor_.x : anchor_.y;
    lo_ = hi_ = anchor_;
    extend({x, y, seq_++});
  }
  // Ends the run along a line, if one is open: its points are emitted.
  template <class Emit> void end(Emit&& emit) {
    if (axis_ < 0) return;
    const Pt& a = lo_.seq < hi_.seq ? lo_ : hi_;
    const Pt& z = lo_.seq < hi_.seq ? hi_ : lo_;
    if (a.seq != anchor_.seq) put(a.x, a.y, false, emit);
    if (z.seq != anchor_.seq) put(z.x, z.y, false, emit);
    put(last_.x, last_.y, false, emit);
    anchor_ = last_;
    axis_ = -1;
  }

private:
  struct Pt {
    float x = 0, y = 0;
    uint64_t seq = 0;
  };
  void extend(const Pt& q) {
    const auto along = [&](const Pt& p) { return axis_ == 0 ? p.y : p.x; };
    if (along(q) < along(lo_)) lo_ = q;
    if (along(q) > along(hi_)) hi_ = q;
    last_ = q;
  }
  template <class Emit> void put(float x, float y, bool starts, Emit& emit) {
    if (!starts && x == px_ && y == py_) return;
    px_ = x;
    py_ = y;
    emit(x, y, starts);
  }
  bool collapse_;
  int axis_ = -1; // the run's fixed coordinate: 0 x, 1 y; -1 no run
  float line_ = 0, px_ = 0, py_ = 0;
  Pt anchor_, lo_, hi_, last_;
  uint64_t seq_ = 0;
};

// Where a stroke's operations stand: a long path is stroked in pieces, since
// cairo's stroker slows down and grows without bound on one path of a
// million points. Each piece starts the dash pattern where the one before
// left it, and round caps close the seam as a round join would.
constexpr int kPiece = 2000;
struct StrokeCursor {
  double offset = 0.0, piece_offset = 0.0, lastx = 0.0, lasty = 0.0;
  int in_piece = 0;
  bool lone = false; // the subpath so far is its first point only
};

// Characters on one baseline in one font: origin, angle and the offset of
// each character along the baseline, points.
struct TextRun {
  uint32_t rgb = 0;
  int32_t family = 0;
  bool bold = false, italic = false;
  float size = 10.5f;
  float angle = 0.0f; // degrees, counter-clockwise
  float x = 0.0f, y = 0.0f;
  std::vector<std::string> chars; // UTF-8, one character each
  std::vector<float> offsets;
};

// The ink measured so far, in points.
struct InkBox {
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The style cairo was last given while playing operations, to give again to
// a fresh surface that goes on from there.
struct PlayStyle {
  uint32_t rgb = 0;
  float width = 0.9f;
  std::vector<double> dash;
  double offset = 0.0;
};

} // namespace

// The open page: the item that may still grow (a stroke while the pen stays
// down, a text run while characters follow on its baseline), and what is
// finished, handed on as it is drawn. The operations are measured a batch at
// a time for the page's box; what the end of the page writes from them (the
// SVG elements, or the operations themselves) waits in the spool.
struct CairoPage {
  Kind kind = Kind::Png;
  enum class Open { None, Stroke, Text } open = Open::None;
  bool path_open = false; // the open item is a stroke the next draw may extend
  float lastx = 0.0f, lasty = 0.0f;
  uint32_t rgb = 0;
  float width = 0.9f;
  std::vector<float> dash;
  // A UTF-8 sequence arriving one byte per character call.
  std::string pending;
  size_t pending_need = 0;
  float pending_x = 0.0f, pending_y = 0.0f;

  StrokeWalk walk;
  StrokeCursor cursor;
  size_t in_sub = 0; // points of the SVG subpath so far
  TextRun run;

  std::string ops; // operations not yet measured
  std::string svg; // SVG elements not yet spooled
  Spool spool;     // SVG elements, or operations, for the end of the page
  PlayStyle measured;
  InkBox ink;
};

// A PDF document being written: cairo's surface writes each page as it ends
// into `pending`, which goes to the output file at once; the fonts, the page
// tree and the trailer follow when the document ends.
struct CairoDocument {
  cairo_surface_t* pdf = nullptr;
  cairo_t* cr = nullptr;
  std::string pending;                 // bytes cairo wrote that are not yet sent
  int32_t unit = -1;                   // the output unit the document goes to
  std::string path;                    // and its file name
  std::shared_ptr<const CairoLib> lib; // what made the surface
  ~CairoDocument() {
    if (cr) lib->cairo_destroy(cr);
    if (pdf) lib->cairo_surface_destroy(pdf);
  }
};

namespace {

constexpr float kPtPerUnit = 0.1f;     // plotter units are 0.1 point (720 per inch)
constexpr double kMargin = 4.0;        // points around the ink
constexpr int32_t kUnitExtraPage = 21; // a numbered file of a later SVG or PNG page

// The font families of the PostScript names, from the URW base-35 set.
struct Family {
  std::string_view ps;   // PostScript name prefix
  std::string_view name; // fontconfig family
  std::string_view generic;
};
constexpr Family kFamilies[] = {
    {"Helvetica-Narrow", "Nimbus Sans Narrow", "sans-serif"},
    {"Helvetica", "Nimbus Sans", "sans-serif"},
    {"Times", "Nimbus Roman", "serif"},
    {"Courier", "Nimbus Mono PS", "monospace"},
    {"Symbol", "Standard Symbols PS", "serif"},
    {"ZapfDingbats", "D050000L", "sans-serif"},
    {"Palatino", "P052", "serif"},
    {"Bookman", "URW Bookman", "serif"},
    {"AvantGarde", "URW Gothic", "sans-serif"},
    {"NewCenturySchlbk", "C059", "serif"},
    {"ZapfChancery", "Z003", "cursive"},
};
// The special symbols are drawn from the Unicode fonts of the set: Greek
// letters and signs in Nimbus Roman (the look of the symbol font), markers in
// Nimbus Sans.
constexpr int32_t kHelvetica = 1, kTimes = 2;

Kind kind_of(const Context& c) {
  switch (c.dev.IDEV) {
  case 23:
    return Kind::Svg;
  case 24:
    return Kind::Pdf;
  case 28:
    return Kind::Eps;
  default:
    return Kind::Png;
  }
}

double png_dpi(const Context& c) {
  return c.dev.IDEV == 26 ? 300.0 : c.dev.IDEV == 27 ? 600.0 : 150.0;
}

// ---- output ----

// Sends bytes unchanged through the output routine.
void emit(Context& c, std::string_view bytes) {
  constexpr size_t kPiece = 1 << 16;
  for (size_t at = 0; at < bytes.size(); at += kPiece)
    K7OUT(c, bytes.substr(at, kPiece));
}

// A number with at most two decimals, no trailing zeros: what "%.2f" writes
// less its trailing zeros (ties to even, as printf rounds the exact value),
// without a "-0". A float times 100 is exact in a double, so rounding that
// product is rounding the value itself.
void num(std::string& out, double v) {
  if (!std::isfinite(v)) v = 0;
  const double t = v * 100.0;
  if (!(std::fabs(t) < 1e15) || static_cast<double>(static_cast<float>(v)) != v) {
    char buf[352];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string_view s(buf);
    if (s.find('.') != std::string_view::npos) {
      while (s.back() == '0')
        s.remove_suffix(1);
      if (s.back() == '.') s.remove_suffix(1);
    }
    if (s == "-0") s = "0";
    out += s;
    return;
  }
  int64_t n = std::llrint(t);
  if (n == 0) {
    out += '0';
    return;
  }
  char buf[24];
  char* end = buf + sizeof buf;
  char* p = end;
  const bool neg = n < 0;
  uint64_t u = neg ? static_cast<uint64_t>(-n) : static_cast<uint64_t>(n);
  const unsigned frac = static_cast<unsigned>(u % 100);
  u /= 100;
  if (frac != 0) {
    if (frac % 10 != 0) *--p = static_cast<char>('0' + frac % 10);
    *--p = static_cast<char>('0' + frac / 10);
    *--p = '.';
  }
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (neg) *--p = '-';
  out.append(p, static_cast<size_t>(end - p));
}

void colour(std::string& out, uint32_t rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06x", rgb & 0xFFFFFFu);
  out += buf;
}

void xml_text(std::string& out, std::string_view s) {
  for (char ch : s) {
    if (ch == '&')
      out += "&amp;";
    else if (ch == '<')
      out += "&lt;";
    else if (ch == '>')
      out += "&gt;";
    else
      out += ch;
  }
}

CairoPage& page(Context& c) {
  if (!c.cairo.page) {
    c.cairo.page = std::make_shared<CairoPage>();
    c.cairo.page->kind = kind_of(c);
  }
  return *c.cairo.page;
}

void set_rgb(const CairoLib& k, cairo_t* cr, uint32_t rgb) {
  k.cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

// Plays operations onto cairo; the style they leave is kept in st.
void play(const CairoLib& k, cairo_t* cr, std::string_view t, PlayStyle& st) {
  size_t at = 0;
  while (at < t.size()) {
    switch (static_cast<Op>(t[at++])) {
    case Op::Style: {
      st.rgb = take<uint32_t>(t, at);
      st.width = take<float>(t, at);
      const auto n = take<uint32_t>(t, at);
      st.dash.clear();
      for (uint32_t i = 0; i < n; ++i)
        st.dash.push_back(take<float>(t, at));
      st.offset = 0.0;
      set_rgb(k, cr, st.rgb);
      k.cairo_set_line_width(cr, st.width);
      k.cairo_set_dash(cr, st.dash.data(), static_cast<int>(st.dash.size()), 0.0);
      break;
    }
    case Op::Offset:
      st.offset = take<double>(t, at);
      k.cairo_set_dash(cr, st.dash.data(), static_cast<int>(st.dash.size()), st.offset);
      break;
    case Op::Move: {
      const auto x = take<float>(t, at);
      k.cairo_move_to(cr, x, take<float>(t, at));
      break;
    }
    case Op::Line: {
      const auto x = take<float>(t, at);
      k.cairo_line_to(cr, x, take<float>(t, at));
      break;
    }
    case Op::Dot:
      k.cairo_rel_line_to(cr, 0.0, 0.0);
      break;
    case Op::Stroke:
      k.cairo_stroke(cr);
      break;
    case Op::Fill: {
      set_rgb(k, cr, take<uint32_t>(t, at));
      const auto n = take<uint32_t>(t, at);
      k.cairo_new_path(cr);
      bool move = true;
      for (uint32_t i = 0; i < n; ++i) {
        const auto x = take<float>(t, at);
        const auto y = take<float>(t, at);
        if (std::isnan(x)) {
          k.cairo_close_path(cr);
          move = true;
          continue;
        }
        if (move)
          k.cairo_move_to(cr, x, y);
        else
          k.cairo_line_to(cr, x, y);
        move = false;
      }
      k.cairo_close_path(cr);
      k.cairo_fill(cr);
      break;
    }
    case Op::Text: {
      set_rgb(k, cr, take<uint32_t>(t, at));
      const auto family = take<int32_t>(t, at);
      const auto bold = take<bool>(t, at);
      const auto italic = take<bool>(t, at);
      const auto size = take<float>(t, at);
      const auto angle = take<float>(t, at);
      const auto x = take<float>(t, at);
      const auto y = take<float>(t, at);
      const auto n = take<uint32_t>(t, at);
      k.cairo_select_font_face(cr, std::string(kFamilies[family].name).c_str(),
                               italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
      k.cairo_set_font_size(cr, size);
      k.cairo_save(cr);
      k.cairo_translate(cr, x, y);
      k.cairo_rotate(cr, -angle * M_PI / 180.0);
      for (uint32_t i = 0; i < n; ++i) {
        const auto offset = take<float>(t, at);
        const auto len = take<uint32_t>(t, at);
        const std::string ch(t.substr(std::min(at, t.size()), len));
        at += len;
        if (ch == " ") continue;
        k.cairo_move_to(cr, offset, 0.0);
        k.cairo_show_text(cr, ch.c_str());
      }
      k.cairo_restore(cr);
      break;
    }
    default:
      return; // not made by this file
    }
  }
}

// Plays the page's operations onto cairo; false when some were lost.
bool play_page(const CairoLib& k, cairo_t* cr, CairoPage& p) {
  k.cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  k.cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  PlayStyle st;
  return p.spool.each([&](std::string_view t) { play(k, cr, t, st); });
}

// Joins the ink of the operations made since the last call to the page's
// box. Cairo's ink box of a recording is the union of the boxes of its
// drawing operations, so measuring them a batch at a time on a fresh
// recording gives the box of the whole page without keeping it.
void measure(const CairoLib& k, CairoPage& p) {
  cairo_surface_t* rec = k.cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* cr = k.cairo_create(rec);
  k.cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  k.cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  PlayStyle& st = p.measured;
  set_rgb(k, cr, st.rgb);
  k.cairo_set_line_width(cr, st.width);
  k.cairo_set_dash(cr, st.dash.data(), static_cast<int>(st.dash.size()), st.offset);
  play(k, cr, p.ops, st);
  k.cairo_destroy(cr);
  double x = 0, y = 0, w = 0, h = 0;
  k.cairo_recording_surface_ink_extents(rec, &x, &y, &w, &h);
  k.cairo_surface_destroy(rec);
  if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h))) return;
  InkBox& b = p.ink;
  if (!b.any) {
    b = {true, x, y, x + w, y + h};
    return;
  }
  b.x0 = std::min(b.x0, x);
  b.y0 = std::min(b.y0, y);
  b.x1 = std::max(b.x1, x + w);
  b.y1 = std::max(b.y1, y + h);
}

// Hands on what the page has finished: a batch of operations is measured
// and spooled (for SVG its elements are), so the page holds a bounded part of
// its drawing in memory. all: everything, at the end of the page.
void hand_on(Context& c, CairoPage& p, bool all) {
  constexpr size_t kBatch = size_t{64} << 10;
  if (p.kind == Kind::Svg && (all || p.svg.size() >= kBatch)) {
    p.spool.append(p.svg);
    p.svg.clear();
  }
  if (p.ops.empty() || (!all && p.ops.size() < kBatch)) return;
  if (const CairoLib* k = cairo_lib(c)) measure(*k, p); // none: reported, the page is lost
  if (p.kind != Kind::Svg) p.spool.append(p.ops);
  p.ops.clear();
}

void op(CairoPage& p, Op o) {
  p.ops += static_cast<char>(o);
}

// ---- the item that may still grow ----

void begin_stroke(CairoPage& p) {
  p.open = CairoPage::Open::Stroke;
  p.walk = StrokeWalk(p.dash.empty());
  p.cursor = StrokeCursor{};
  p.in_sub = 0;
  if (p.kind == Kind::Svg) {
    std::string& s = p.svg;
    s += "<path stroke=\"";
    colour(s, p.rgb);
    s += "\" stroke-width=\"";
    num(s, p.width);
    if (!p.dash.empty()) {
      s += "\" stroke-dasharray=\"";
      for (size_t i = 0; i < p.dash.size(); ++i) {
        if (i) s += ' ';
        num(s, p.dash[i]);
      }
    }
    s += "\" d=\"";
  }
  op(p, Op::Style);
  put(p.ops, p.rgb);
  put(p.ops, p.width);
  put(p.ops, static_cast<uint32_t>(p.dash.size()));
  for (float d : p.dash)
    put(p.ops, d);
}

// One point of the open stroke as drawn: into its SVG path, and into its
// operations, a piece ending every kPiece lines.
void stroke_point(Context& c, CairoPage& p, float x, float y, bool starts) {
  if (p.kind == Kind::Svg) {
    // Subpaths of one point (a dot) become a zero-length line.
    std::string& s = p.svg;
    if (starts) {
      if (p.in_sub == 1) s += "l0 0";
      s += 'M';
      p.in_sub = 0;
    } else {
      s += p.in_sub == 1 ? 'L' : ' ';
    }
    num(s, x);
    s += ' ';
    num(s, y);
    ++p.in_sub;
  }
  StrokeCursor& q = p.cursor;
  if (starts) {
    if (q.lone) op(p, Op::Dot);
    op(p, Op::Move);
    put(p.ops, x);
    put(p.ops, y);
    // Within a piece cairo starts each subpath at the piece's offset.
    q.offset = q.piece_offset;
    q.lone = true;
  } else {
    op(p, Op::Line);
    put(p.ops, x);
    put(p.ops, y);
    q.lone = false;
    q.offset += std::hypot(x - q.lastx, y - q.lasty);
    if (++q.in_piece >= kPiece) {
      op(p, Op::Stroke);
      op(p, Op::Offset);
      put(p.ops, q.offset);
      q.piece_offset = q.offset;
      op(p, Op::Move);
      put(p.ops, x);
      put(p.ops, y);
      q.in_piece = 0;
      q.lastx = x;
      q.lasty = y;
      hand_on(c, p, false);
      return;
    }
  }
  q.lastx = x;
  q.lasty = y;
}

void end_stroke(Context& c, CairoPage& p) {
  p.walk.end([&](float x, float y, bool starts) { stroke_point(c, p, x, y, starts); });
  if (p.kind == Kind::Svg) {
    if (p.in_sub == 1) p.svg += "l0 0";
    p.svg += "\"/>\n";
  }
  if (p.cursor.lone) op(p, Op::Dot);
  op(p, Op::Stroke);
}

void end_text(CairoPage& p) {
  const TextRun& t = p.run;
  if (p.kind == Kind::Svg) {
    std::string& s = p.svg;
    const Family& f = kFamilies[t.family];
    s += "<text xml:space=\"preserve\" font-family=\"";
    s += f.name;
    s += ", ";
    s += f.generic;
    s += "\" font-size=\"";
    num(s, t.size);
    if (t.bold) s += "\" font-weight=\"bold";
    if (t.italic) s += "\" font-style=\"italic";
    s += "\" fill=\"";
    colour(s, t.rgb);
    s += "\" transform=\"translate(";
    num(s, t.x);
    s += ' ';
    num(s, t.y);
    s += ')';
    if (t.angle != 0.0f) {
      s += " rotate(";
      num(s, -t.angle);
      s += ')';
    }
    s += "\" x=\"";
    for (size_t i = 0; i < t.offsets.size(); ++i) {
      if (i) s += ' ';
      num(s, t.offsets[i]);
    }
    s += "\" y=\"0\">";
    for (const std::string& ch : t.chars)
      xml_text(s, ch);
    s += "</text>\n";
  }
  op(p, Op::Text);
  put(p.ops, t.rgb);
  put(p.ops, t.family);
  put(p.ops, t.bold);
  put(p.ops, t.italic);
  put(p.ops, t.size);
  put(p.ops, t.angle);
  put(p.ops, t.x);
  put(p.ops, t.y);
  put(p.ops, static_cast<uint32_t>(t.chars.size()));
  for (size_t i = 0; i < t.chars.size(); ++i) {
    put(p.ops, t.offsets[i]);
    put(p.ops, static_cast<uint32_t>(t.chars[i].size()));
    p.ops += t.chars[i];
  }
  p.run = TextRun{};
}

// Finishes the open item: nothing more joins it.
void seal(Context& c, CairoPage& p) {
  const CairoPage::Open was = p.open;
  p.open = CairoPage::Open::None;
  p.path_open = false;
  if (was == CairoPage::Open::Stroke)
    end_stroke(c, p);
  else if (was == CairoPage::Open::Text)
    end_text(p);
  else
    return;
  hand_on(c, p, false);
}

// Ends the path being drawn: the next draw starts a new stroke.
void close_path(Context& c) {
  if (!c.cairo.page) return;
  CairoPage& p = *c.cairo.page;
  p.path_open = false;
  if (p.open == CairoPage::Open::Stroke) seal(c, p);
}

void add_char(Context& c, int32_t family, float x, float y, std::string ch, bool symbol = false);

std::string latin1(unsigned char b) {
  return utf8_encode(static_cast<char32_t>(b));
}

// The UTF-8 of a character for a text run. The two noncharacters U+FFFE and
// U+FFFF may not stand in an XML document (nor mean anything in a font): they
// are drawn as "?", with one warning a run for each, as the devices without
// Unicode fonts draw a character they have no symbol for.
std::string text_char(Context& c, char32_t ch) {
  if (ch != 0xFFFE && ch != 0xFFFF) return utf8_encode(ch);
  auto& warned = c.text.utf8_warned;
  if (std::find(warned.begin(), warned.end(), ch) == warned.end()) {
    warned.push_back(ch);
    K7MSG(c, ch == 0xFFFE ? "Warning: U+FFFE is not a character; drawn as ?"
                          : "Warning: U+FFFF is not a character; drawn as ?");
  }
  return "?";
}

// Bytes of an unfinished UTF-8 sequence are single-byte characters after all.
void flush_pending(Context& c) {
  CairoPage& p = page(c);
  if (p.pending.empty()) return;
  const std::string bytes = std::move(p.pending);
  p.pending.clear();
  p.pending_need = 0;
  for (char b : bytes)
    add_char(c, -1, p.pending_x, p.pending_y, latin1(static_cast<unsigned char>(b)));
}

// Family, weight and slant of the current text style.
int32_t family_of(Context& c, std::string_view psname, bool& bold, bool& italic) {
  bold = psname.find("Bold") != std::string_view::npos ||
         psname.find("Demi") != std::string_view::npos;
  italic = psname.find("Italic") != std::string_view::npos ||
           psname.find("Oblique") != std::string_view::npos;
  for (size_t i = 0; i < std::size(kFamilies); ++i)
    if (psname.starts_with(kFamilies[i].ps)) return static_cast<int32_t>(i);
  const std::string name(psname);
  if (c.cairo.missing_fonts.insert(name).second) {
    K7MSGP(c, " Font not available: ");
    K7MSG(c, name.empty() ? std::string("(none)") : name);
    K7MSG(c, " Drawn with Nimbus Sans instead.");
  }
  return kHelvetica;
}

// Points of a plotter position.
float px(int32_t x) {
  return static_cast<float>(x) * kPtPerUnit;
}
float py(int32_t y) {
  return -static_cast<float>(y) * kPtPerUnit;
}

// Adds one character at (x, y) points; family -1 is the current text font.
void add_char(Context& c, int32_t family, float x, float y, std::string ch, bool symbol) {
  CairoPage& p = page(c);
  close_path(c);
  bool bold = false, italic = false;
  if (family < 0) {
    const int style = (c.dev.BOLD ? 1 : 0) + (c.dev.ITALIC ? 2 : 0);
    family = family_of(c, c.fonts.PSFONT[style].str(), bold, italic);
  }
  check_font_family(c, kFamilies[family].name);
  // Text fonts are sized like 10.5-point Helvetica; symbol fonts at 10.5 points.
  float cex = c.plot.CSIZE * c.plot.SCALE;
  if (!(cex >= 0.01f)) cex = 0.01f;
  if (cex > 100.0f) cex = 100.0f;
  float base = 10.5f;
  if (!symbol && family == kTimes) base = 11.4f;
  if (!symbol && family == 3) base = 13.6f;
  const float size = base * cex;
  const float angle = c.text.TXANG;
  if (p.open == CairoPage::Open::Text) {
    TextRun* r = &p.run;
    if (r->rgb == p.rgb && r->family == family && r->bold == bold && r->italic == italic &&
        r->size == size && r->angle == angle) {
      const double a = angle * M_PI / 180.0;
      const double dx = x - r->x, dy = y - r->y;
      const double along = dx * std::cos(a) - dy * std::sin(a);
      const double across = dx * std::sin(a) + dy * std::cos(a);
      if (std::fabs(across) < 0.05 && along >= r->offsets.back()) {
        r->chars.push_back(std::move(ch));
        r->offsets.push_back(static_cast<float>(along));
        return;
      }
    }
  }
  seal(c, p);
  TextRun& r = p.run;
  r.rgb = p.rgb;
  r.family = family;
  r.bold = bold;
  r.italic = italic;
  r.size = size;
  r.angle = angle;
  r.x = x;
  r.y = y;
  r.chars.push_back(std::move(ch));
  r.offsets.push_back(0.0f);
  p.open = CairoPage::Open::Text;
}

bool cairo_text(Context& c, const DeviceText& t) {
  // Nothing for a point outside the window or inside the inset (widened by
  // half a character cell), as on the PostScript device.
  const DEVSTATE& d = c.dev;
  if (t.x < d.WXMIN || t.x > d.WXMAX || t.y < d.WYMIN || t.y > d.WYMAX) return true;
  if (d.INSET) {
    const int64_t half = d.ICELLW / 2, x64 = t.x, y64 = t.y;
    if (x64 > d.IXMIN - half && x64 < d.IXMAX + half && y64 > d.IYMIN - half &&
        y64 < d.IYMAX + half)
      return true;
  }
  CairoPage& p = page(c);
  const float x = px(t.x), y = py(t.y);
  if (t.n != 1) {
    flush_pending(c);
    const char32_t ch = symbol_char(t.symbol);
    if (ch == 0) return false; // drawn with strokes
    const int32_t family = t.symbol >= 58 ? kHelvetica : kTimes;
    add_char(c, family, x, y, utf8_encode(ch), true);
    return true;
  }
  const auto b = static_cast<unsigned char>(t.str.empty() ? ' ' : t.str[0]);
  if (!p.pending.empty()) {
    if ((b & 0xC0) == 0x80) {
      p.pending += static_cast<char>(b);
      if (p.pending.size() < p.pending_need) return true;
      char32_t ch = 0;
      if (utf8_sequence(p.pending, 0, ch) == static_cast<int>(p.pending.size())) {
        p.pending.clear();
        p.pending_need = 0;
        add_char(c, -1, p.pending_x, p.pending_y, text_char(c, ch));
        return true;
      }
    }
    flush_pending(c);
    if ((b & 0xC0) == 0x80) {
      add_char(c, -1, x, y, latin1(b));
      return true;
    }
  }
  if (b >= 0xC2 && b <= 0xF4) {
    p.pending.assign(1, static_cast<char>(b));
    p.pending_need = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    p.pending_x = x;
    p.pending_y = y;
    return true;
  }
  if (b < 32 || b == 127) return true; // no glyph, and no character XML allows
  add_char(c, -1, x, y, b < 0x80 ? std::string(1, static_cast<char>(b)) : latin1(b));
  return true;
}

// ---- lines ----

void cairo_segment(Context& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  CairoPage& p = page(c);
  flush_pending(c);
  const float ax = px(x1), ay = py(y1), bx = px(x2), by = py(y2);
  const auto emit = [&](float x, float y, bool starts) { stroke_point(c, p, x, y, starts); };
  if (!p.path_open || p.open != CairoPage::Open::Stroke) {
    seal(c, p);
    begin_stroke(p);
    p.walk.start(ax, ay, emit);
  } else if (ax != p.lastx || ay != p.lasty) {
    p.walk.start(ax, ay, emit);
  }
  p.walk.point(bx, by, emit);
  p.lastx = bx;
  p.lasty = by;
  p.path_open = true;
}

bool cairo_solid_fill(Context& c, std::span<const std::vector<FillPoint>> rings) {
  CairoPage& p = page(c);
  flush_pending(c);
  close_path(c);
  const float nan = std::nanf("");
  std::vector<float> pts;
  for (const std::vector<FillPoint>& ring : rings) {
    if (!pts.empty()) pts.insert(pts.end(), {nan, nan});
    for (const FillPoint& q : ring)
      pts.insert(pts.end(), {px(q.x), py(q.y)});
  }
  if (pts.empty()) return true;
  seal(c, p);
  if (p.kind == Kind::Svg) {
    std::string& s = p.svg;
    s += "<path fill=\"";
    colour(s, p.rgb);
    s += "\" d=\"";
    size_t in_ring = 0;
    for (size_t i = 0; i + 1 < pts.size(); i += 2) {
      if (std::isnan(pts[i])) {
        s += 'Z';
        in_ring = 0;
        continue;
      }
      s += in_ring == 0 ? 'M' : in_ring == 1 ? 'L' : ' ';
      num(s, pts[i]);
      s += ' ';
      num(s, pts[i + 1]);
      ++in_ring;
    }
    s += "Z\"/>\n";
  }
  op(p, Op::Fill);
  put(p.ops, p.rgb);
  put(p.ops, static_cast<uint32_t>(pts.size() / 2));
  p.ops.append(reinterpret_cast<const char*>(pts.data()), (pts.size() / 2) * 2 * sizeof(float));
  hand_on(c, p, false);
  return true;
}

void cairo_pen_up(Context& c) {
  close_path(c);
}

void cairo_line_type(Context& c) {
  CairoPage& p = page(c);
  std::vector<float> dash;
  const int32_t lt = c.dev.LTYPE;
  const float q = c.plot.SCALE * c.dev.PATLEN * c.dev.XPU * kPtPerUnit;
  if (lt >= 1 && lt <= 6 && std::isfinite(q) && q >= 0.5f && q < 1e5f) {
    switch (lt) {
    case 1:
      dash = {0.0f, q};
      break;
    case 2:
      dash = {q / 2.0f, q / 2.0f};
      break;
    case 3:
      dash = {0.75f * q, 0.25f * q};
      break;
    case 4:
      dash = {0.8f * q, 0.1f * q, 0.0f, 0.1f * q};
      break;
    case 5:
      dash = {0.75f * q, 0.08333f * q, 0.08333f * q, 0.08333f * q};
      break;
    default:
      dash = {0.5f * q, 0.1f * q, 0.1f * q, 0.1f * q, 0.1f * q, 0.1f * q};
      break;
    }
  }
  if (dash != p.dash) close_path(c);
  p.dash = std::move(dash);
}

void cairo_pen(Context& c, int32_t& value) {
  if (value < 0 || value > 0xFFFFFF) {
    K7MSGI(c, " Colour value out of range: ", value);
    return;
  }
  CairoPage& p = page(c);
  if (static_cast<uint32_t>(value) != p.rgb) close_path(c);
  p.rgb = static_cast<uint32_t>(value);
}

void cairo_line_width(Context& c) {
  CairoPage& p = page(c);
  const float w = static_cast<float>(2 * static_cast<int64_t>(c.dev.LHALFW) + 1) * kPtPerUnit;
  const float width = std::min(w, 72.0f);
  if (width != p.width) close_path(c);
  p.width = width;
}

// The page recorded by cairo, its ink box with the margin, and the ink box
// itself in whole points (the box of an empty page is empty).
struct PageBox {
  double x = 0, y = 0, w = 0, h = 0;
  double ink_x0 = 0, ink_y0 = 0, ink_x1 = 0, ink_y1 = 0;
};

// The page's box from its measured ink: the ink box with the margin, and the
// ink box itself in whole points (the box of an empty page is empty).
PageBox box_of(const InkBox& b) {
  PageBox r;
  double x = 0, y = 0, w = 0, h = 0;
  if (b.any) {
    x = b.x0;
    y = b.y0;
    w = b.x1 - b.x0;
    h = b.y1 - b.y0;
  }
  if (w > 0) {
    r.ink_x0 = std::floor(x);
    r.ink_y0 = std::floor(y);
    r.ink_x1 = std::ceil(x + w);
    r.ink_y1 = std::ceil(y + h);
  }
  r.x = std::floor(x - kMargin);
  r.y = std::floor(y - kMargin);
  r.w = std::ceil(x + w + kMargin) - r.x;
  r.h = std::ceil(y + h + kMargin) - r.y;
  return r;
}

// The SVG file up to the page's elements, which follow at the place the
// page's box moves them to.
std::string svg_head(const PageBox& r) {
  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
  num(s, r.w);
  s += "pt\" height=\"";
  num(s, r.h);
  s += "pt\" viewBox=\"0 0 ";
  num(s, r.w);
  s += ' ';
  num(s, r.h);
  s += "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n<g transform=\"translate(";
  num(s, -r.x);
  s += ' ';
  num(s, -r.y);
  s += ")\" fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  return s;
}

// A page whose drawing could not all be read back from its temporary file.
void lost_page(Context& c) {
  K7MSGI(c, "ERROR: part of the drawing was lost (temporary file unreadable) on page ",
         c.cairo.pages);
}

bool png_bytes(Context& c, const CairoLib& k, CairoPage& p, const PageBox& r, std::string& out) {
  // The picture is bounded before anything is allocated: a page whose ink
  // reaches far (huge text, a huge scale) is drawn at a lower resolution.
  const double dpi = png_dpi(c);
  const PngPageSize size = png_page_size(r.w, r.h, dpi);
  if (size.reduced) {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "Warning: PNG page of %.0f x %.0f pixels at %.0f dpi is over %.0f megapixels; "
                  "drawn at %.0f dpi (%d x %d pixels).",
                  std::ceil(r.w * dpi / 72.0), std::ceil(r.h * dpi / 72.0), dpi,
                  kPngMaxPixels / 1e6, std::floor(size.dpi), size.w, size.h);
    K7MSG(c, buf);
  }
  const double scale = size.dpi / 72.0;
  const int32_t w = size.w, h = size.h;
  cairo_surface_t* img = k.cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (k.cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
    k.cairo_surface_destroy(img);
    K7MSG(c, "ERROR: not enough memory for the PNG page of " + std::to_string(w) + " x " +
                 std::to_string(h) + " pixels; page " + std::to_string(c.cairo.pages) +
                 " not written.");
    // Nothing of the page could be made: the run fails as a plot that could
    // not be written does.
    c.run.write_failed = true;
    return false;
  }
  cairo_t* cr = k.cairo_create(img);
  k.cairo_set_source_rgb(cr, 1, 1, 1);
  k.cairo_paint(cr);
  k.cairo_scale(cr, scale, scale);
  // The drawing is recorded and the recording painted, a part of the page at
  // a time: cairo paints a recording otherwise than it draws the same
  // operations straight on the image, and the recording of a whole page of
  // any length would hold all of it. A page that fits the spool's memory is
  // one part.
  PlayStyle st;
  cairo_surface_t* rec = nullptr;
  cairo_t* rc = nullptr;
  size_t in_rec = 0;
  const auto paint = [&] {
    if (!rec) return;
    k.cairo_destroy(rc);
    k.cairo_set_source_surface(cr, rec, -r.x, -r.y);
    k.cairo_paint(cr);
    k.cairo_surface_destroy(rec);
    rec = nullptr;
    in_rec = 0;
  };
  const bool whole = p.spool.each([&](std::string_view t) {
    if (in_rec + t.size() > Spool::kInMemory) paint();
    if (!rec) {
      rec = k.cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
      rc = k.cairo_create(rec);
      k.cairo_set_line_cap(rc, CAIRO_LINE_CAP_ROUND);
      k.cairo_set_line_join(rc, CAIRO_LINE_JOIN_ROUND);
      set_rgb(k, rc, st.rgb);
      k.cairo_set_line_width(rc, st.width);
      k.cairo_set_dash(rc, st.dash.data(), static_cast<int>(st.dash.size()), st.offset);
    }
    play(k, rc, t, st);
    in_rec += t.size();
  });
  if (!rec) { // an empty page: its recording painted still
    rec = k.cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    rc = k.cairo_create(rec);
  }
  paint();
  k.cairo_destroy(cr);
  k.cairo_surface_flush(img);
  PngSink sink = [&out](const unsigned char* d, size_t n) {
    out.append(reinterpret_cast<const char*>(d), n);
    return true;
  };
  const auto* pixels = reinterpret_cast<const uint32_t*>(k.cairo_image_surface_get_data(img));
  // The resolution drawn at, lowered or not: the file opens at the page's size.
  const PngResolution ppi{scale * 72.0, scale * 72.0};
  const bool ok = whole && write_png_rgb24(c, sink, w, h, pixels,
                                           k.cairo_image_surface_get_stride(img) / 4, ppi);
  k.cairo_surface_destroy(img);
  if (!whole) lost_page(c);
  return ok;
}

// The creation date written into a PDF: the run's clock (a fixed build date
// when SOURCE_DATE_EPOCH is set), so equal inputs give equal files.
std::string pdf_date(Context& c) {
  const std::time_t now = run_clock(c).t;
  std::tm tm{};
  if (!gmtime_r(&now, &tm)) return "2000-01-01T00:00:00Z";
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

cairo_status_t to_pending(void* closure, const unsigned char* data, unsigned int n) {
  static_cast<CairoDocument*>(closure)->pending.append(reinterpret_cast<const char*>(data), n);
  return CAIRO_STATUS_SUCCESS;
}

// Starts a PDF document on the current output; the first page's size is the
// surface's size.
std::shared_ptr<CairoDocument> begin_pdf(Context& c, const CairoLib& k, const PageBox& first) {
  auto doc = std::make_shared<CairoDocument>();
  doc->lib = c.cairo.lib;
  doc->pdf = k.cairo_pdf_surface_create_for_stream(to_pending, doc.get(), first.w, first.h);
  const std::string date = pdf_date(c);
  k.cairo_pdf_surface_set_metadata(doc->pdf, CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
  k.cairo_pdf_surface_set_metadata(doc->pdf, CAIRO_PDF_METADATA_CREATOR, "xqos2");
  doc->cr = k.cairo_create(doc->pdf);
  doc->unit = c.io.out_unit;
  doc->path = c.io.out_unit == kUnitStdout ? std::string() : c.io.path(c.io.out_unit);
  return doc;
}

// Sends what cairo has written of the document to the file it belongs to.
void send_pending(Context& c, CairoDocument& doc) {
  if (doc.pending.empty()) return;
  const int32_t unit = c.io.out_unit;
  c.io.out_unit = doc.unit;
  emit(c, doc.pending);
  c.io.out_unit = unit;
  doc.pending.clear();
}

// Ends the PDF document of the output, if one is open: its closing part is
// written and the file is a whole PDF.
void end_pdf(Context& c) {
  std::shared_ptr<CairoDocument> doc = std::move(c.cairo.doc);
  if (!doc) return;
  const CairoLib& k = *c.cairo.lib; // a document was made with it
  k.cairo_destroy(doc->cr);
  doc->cr = nullptr;
  k.cairo_surface_finish(doc->pdf);
  const cairo_status_t status = k.cairo_surface_status(doc->pdf);
  const bool there =
      doc->unit == kUnitStdout || (c.io.is_open(doc->unit) && c.io.path(doc->unit) == doc->path);
  if (status != CAIRO_STATUS_SUCCESS || !there) {
    K7MSGP(c, "ERROR: the PDF document could not be finished: ");
    K7MSG(c, status != CAIRO_STATUS_SUCCESS ? k.cairo_status_to_string(status)
                                            : "its file was closed first");
    return;
  }
  send_pending(c, *doc);
}

// The file name of page n beside the named one: "plot.svg" -> "plot-2.svg".
std::string numbered(const std::string& path, int32_t n) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const bool ext = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  std::string name = ext ? path.substr(0, dot) : path;
  name += '-';
  name += std::to_string(n);
  if (ext) name += path.substr(dot);
  return name;
}

// Writes a page of SVG or PNG: the first page of an output to it, each later
// one to a numbered file beside it. Standard output takes the first page only.
template <class Body> void write_page_file(Context& c, Body&& body) {
  CairoState& st = c.cairo;
  if (st.pages == 1) {
    body();
    return;
  }
  if (st.out_path.empty()) {
    K7MSGI(c, " Standard output holds one page; not written: page ", st.pages);
    return;
  }
  const std::string name = numbered(st.out_path, st.pages);
  if (!c.io.open(kUnitExtraPage, name, OpenMode::CreateNew)) {
    // Never over a file that is there: the page is lost, and the run says so.
    const int err = errno;
    K7MSG(c, "ERROR: page " + std::to_string(st.pages) + " not written: cannot create " + name +
                 ": " + std::strerror(err));
    return;
  }
  const int32_t unit = c.io.out_unit;
  c.io.out_unit = kUnitExtraPage;
  body();
  c.io.out_unit = unit;
  c.io.close(kUnitExtraPage);
}

// Adds a page to the output's PDF document (starting one for the output's
// first page) and writes the page at once. The page is drawn straight onto
// the document, not painted from a recording: cairo would keep a painted
// recording, and write it, only when the document ends.
void write_pdf(Context& c, const CairoLib& k, CairoPage& p, const PageBox& r) {
  CairoState& st = c.cairo;
  if (!st.doc) st.doc = begin_pdf(c, k, r);
  CairoDocument& doc = *st.doc;
  k.cairo_pdf_surface_set_size(doc.pdf, r.w, r.h);
  k.cairo_save(doc.cr);
  k.cairo_translate(doc.cr, -r.x, -r.y);
  const bool whole = play_page(k, doc.cr, p);
  k.cairo_restore(doc.cr);
  if (!whole) lost_page(c);
  k.cairo_show_page(doc.cr);
  const cairo_status_t status = k.cairo_status(doc.cr);
  if (status != CAIRO_STATUS_SUCCESS) {
    K7MSGP(c, "ERROR: PDF page not written: ");
    K7MSG(c, k.cairo_status_to_string(status));
    return;
  }
  send_pending(c, doc);
}

cairo_status_t to_string(void* closure, const unsigned char* data, unsigned int n) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), n);
  return CAIRO_STATUS_SUCCESS;
}

// Sets the value of the first DSC comment line "TAG value" of the file.
void set_comment(std::string& eps, std::string_view tag, std::string_view value) {
  std::string line(1, '\n');
  line += tag;
  const size_t at = eps.find(line);
  if (at == std::string::npos) return;
  const size_t from = at + line.size();
  const size_t end = eps.find('\n', from);
  if (end == std::string::npos) return;
  eps.replace(from, end - from, value);
}

// The date cairo writes into the header is the time of the run; it becomes
// the run's clock, as in the PDF, so equal inputs give equal files.
void set_creation_date(Context& c, std::string& eps) {
  const std::time_t now = run_clock(c).t;
  std::tm tm{};
  char buf[64] = " Sat Jan  1 00:00:00 2000";
  if (gmtime_r(&now, &tm)) std::strftime(buf, sizeof buf, " %a %b %e %H:%M:%S %Y", &tm);
  set_comment(eps, "%%CreationDate:", buf);
}

// One page as an encapsulated PostScript file: its page is the ink box in
// whole points, so the bounding box hugs the drawing. A page without ink is
// a blank point (cairo would declare an empty box, which readers refuse).
bool eps_bytes(Context& c, const CairoLib& k, CairoPage& p, const PageBox& r, std::string& out) {
  double x0 = r.ink_x0, y0 = r.ink_y0, x1 = r.ink_x1, y1 = r.ink_y1;
  const bool blank = !(x1 > x0 && y1 > y0);
  if (blank) {
    x0 = y0 = 0;
    x1 = y1 = 1;
  }
  cairo_surface_t* eps = k.cairo_ps_surface_create_for_stream(to_string, &out, x1 - x0, y1 - y0);
  k.cairo_ps_surface_set_eps(eps, true);
  k.cairo_ps_surface_dsc_comment(eps, "%%Title: xqos2 figure");
  cairo_t* cr = k.cairo_create(eps);
  k.cairo_translate(cr, -x0, -y0);
  if (!play_page(k, cr, p)) lost_page(c);
  k.cairo_show_page(cr);
  cairo_status_t status = k.cairo_status(cr);
  k.cairo_destroy(cr);
  k.cairo_surface_finish(eps);
  if (status == CAIRO_STATUS_SUCCESS) status = k.cairo_surface_status(eps);
  k.cairo_surface_destroy(eps);
  if (status != CAIRO_STATUS_SUCCESS) {
    K7MSGP(c, "ERROR: EPS page not written: ");
    K7MSG(c, k.cairo_status_to_string(status));
    return false;
  }
  set_creation_date(c, out);
  if (blank) {
    set_comment(out, "%%BoundingBox:", " 0 0 1 1");
    set_comment(out, "%%PageBoundingBox:", " 0 0 1 1");
  }
  return true;
}

void finish_page(Context& c) {
  if (!c.cairo.page) return;
  flush_pending(c);
  seal(c, *c.cairo.page);
  CairoState& st = c.cairo;
  const std::string path = c.io.out_unit == kUnitStdout ? std::string() : c.io.path(c.io.out_unit);
  if (c.io.out_unit != st.out_unit || path != st.out_path) {
    end_pdf(c); // a document on an output left behind ends there
    st.pages = 0;
    st.out_unit = c.io.out_unit;
    st.out_path = path;
  }
  ++st.pages;
  std::shared_ptr<CairoPage> p = std::move(st.page);
  const CairoLib* lib = cairo_lib(c);
  if (!lib) return; // reported: the page is lost
  const CairoLib& k = *lib;
  hand_on(c, *p, true);
  const PageBox r = box_of(p->ink);
  switch (p->kind) {
  case Kind::Svg:
    write_page_file(c, [&] {
      emit(c, svg_head(r));
      if (!p->spool.each([&](std::string_view s) { emit(c, s); })) lost_page(c);
      emit(c, "</g>\n</svg>\n");
    });
    break;
  case Kind::Png: {
    std::string png;
    if (png_bytes(c, k, *p, r, png)) write_page_file(c, [&] { emit(c, png); });
    break;
  }
  case Kind::Pdf:
    write_pdf(c, k, *p, r);
    break;
  case Kind::Eps: {
    std::string eps;
    if (eps_bytes(c, k, *p, r, eps)) write_page_file(c, [&] { emit(c, eps); });
    break;
  }
  }
}

void cairo_page(Context& c, int32_t mode) {
  if (mode == 1) {
    c.cairo.page = std::make_shared<CairoPage>();
    CairoPage& p = *c.cairo.page;
    p.kind = kind_of(c);
    p.width = static_cast<float>(2 * static_cast<int64_t>(c.dev.LHALFW) + 1) * kPtPerUnit;
    return;
  }
  finish_page(c);
}

// The output is about to close, or another device takes it over.
void cairo_end_output(Context& c) {
  end_pdf(c);
}

constexpr DeviceParams kCairoParams{.ipgx = 7560,
                                    .ipgy = 5760,
                                    .xpu = 720.0f,
                                    .ypu = 720.0f,
                                    .ifontk = 0,
                                    .icellw = 80,
                                    .icellh = 152,
                                    .iomode = 1,
                                    .lhalfw = 4};

// dpi: the resolution a PNG row paints at; 0 for SVG and PDF.
constexpr DeviceEntry cairo_row(std::string_view name, int32_t code, std::string_view setfil,
                                float dpi) {
  return DeviceEntry{
      .name = name,
      .code = code,
      .setfil = setfil,
      .params = kCairoParams,
      .palette = Palette::Rgb,
      .rgb_colours = true,
      .output = OutputGroup::Lines,
      .redirectable = true,
      .device_commands = false,
      .scalable_font = true,
      .text_shift = -0.0286f,
      .utf8_text = true,
      .page = cairo_page,
      .end_output = cairo_end_output,
      .segment = cairo_segment,
      .raster_pixels = dpi / 720.0f,
      .line_type = cairo_line_type,
      .pen = cairo_pen,
      .line_width = cairo_line_width,
      .pen_up = cairo_pen_up,
      .text = cairo_text,
      .solid_fill = cairo_solid_fill,
      .merge_lines = true,
  };
}

} // namespace

const DeviceEntry kSvgDevice = cairo_row("SVG", 23, "k7svg.set", 0.0f);
const DeviceEntry kPdfDevice = cairo_row("PDF", 24, "k7pdf.set", 0.0f);
const DeviceEntry kEpsDevice = cairo_row("EPS", 28, "k7eps.set", 0.0f);
const DeviceEntry kPngDevice = cairo_row("PNG", 25, "k7png.set", 150.0f);
const DeviceEntry kPng300Device = cairo_row("PNG300", 26, "k7png.set", 300.0f);
const DeviceEntry kPng600Device = cairo_row("PNG600", 27, "k7png.set", 600.0f);

} // namespace k7
