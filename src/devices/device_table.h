// The device interface and device selection. Every device is one row
// (DeviceEntry): its name and setup file, its parameters, how its output is
// written and its page ends, and the optional hooks of its driver. K7DEV and
// K7SGRA make a row the active one in the run context; the drawing and text
// routines ask that row (device(c)) instead of testing device codes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/context.h"

namespace k7 {

// Selects the device named by a device string. A display type of the other
// edition stops the run with dos_status (1 when the user named it).
void K7DEV(Context& c, std::string_view name, int dos_status = 1);
// Sets the library directory.
void K7LIBD(Context& c, std::string_view dir);
// Reads the current device's setup file into the colour table.
int32_t K7PREF(Context& c);
// Sets every device field of DEVSTATE for a device code and makes its row active.
void K7SGRA(Context& c, int32_t idev);

// How K7OUT writes what a device sends: one line per call, or one record per
// call (a leading blank when written to a file, always a line end).
enum class OutputGroup { Lines, Records };

// The default colour table a device gets when its setup file gives none.
enum class Palette {
  Pens,    // pen numbers of a pen plotter
  Gray,    // gray levels in hundredths (0 black .. 100 white)
  Display, // the colour numbers of a display
  Other,   // everything black on white
  Rgb,     // 24-bit colours 0xRRGGBB chosen to read well on white
};

// The values K7SGRA puts into DEVSTATE, FILENAMES and PLOTSTATE.
struct DeviceParams {
  int32_t ipgx = 0, ipgy = 0;             // page extent, plotter units (IPGX, IPGY)
  float xpu = 0.0f, ypu = 0.0f;           // plotter units per inch; 0: the extent / 10.2 and / 7.5
  int32_t ifontk = 1;                     // font kind (IFONTK)
  int32_t icellw = 8, icellh = 14;        // character cell, plotter units (ICELLW, ICELLH)
  int32_t ioffx = 0, ioffy = 0;           // page offsets of the vector drivers (IOFFX, IOFFY)
  int32_t iomode = 0;                     // 1: the output routine ends no lines (IOMODE)
  int32_t lhalfw = 0;                     // extra half-width of lines and dots (LHALFW)
  std::string_view devfont = "Helvetica"; // the device's default font (DEVFONT)
  float hpupi = 0.0f;                     // units per inch of the circle command (HPUPI)
};

// A character or special symbol handed to a device's own font.
struct DeviceText {
  int32_t x = 0, y = 0;   // origin, plotter units
  std::string_view str{}; // the character (n = 1), a symbol name or a UC string
  int32_t n = 0;          // characters of str that count
  int32_t symbol = 0;     // number of the special symbol str names; 0 when none
  std::string_view uc{};  // that symbol's UC strokes, or str itself when it names none
  void (*bold_shift)(Context&) = nullptr; // moves the pen to an overprinted bold copy
};

// Dots x1..x2 (x1 <= x2) of row y, plotter units. No member initialisers:
// a buffer of runs is filled before it is read and costs nothing to set up.
struct DotRun {
  int32_t x1, x2, y;
};

// A corner of a filled area, plotter units of the plot's page.
struct FillPoint {
  int32_t x = 0, y = 0;
  bool operator==(const FillPoint&) const = default;
};

// One device. A hook that is missing (nullptr), or that answers false, leaves
// the step to the generic path: dashes and widths drawn dot by dot, dots as
// zero-length segments, circles as rings of dots, text as vector strokes.
struct DeviceEntry {
  std::string_view name{};    // prefix of the device string, upper case
  int32_t code = -1;          // IDEV; -1 for a filter row (code from the definition file)
  std::string_view setfil{};  // setup file
  bool rejected = false;      // a display type of the other edition: selecting it stops the run
  bool filter_target = false; // a filter definition may name it as its page type
  std::optional<DeviceParams> params{}; // none: this edition does not drive the device
  Palette palette = Palette::Other;     // default colours
  bool rgb_colours = false;             // setup file values are hex RGB (RED=D62728)

  OutputGroup output = OutputGroup::Records; // how K7OUT writes the device's output
  int32_t pair_from = 0;          // a row this long or longer arrives in two calls, written as one
  bool redirectable = false;      // K7OUTU may send the output to another unit
  bool end_resets_output = false; // K7ENDP returns the output to standard output
  bool end_waits = false;         // a page end with pause -2 waits for Enter (screens, terminals)
  // A page followed by another on the same device stays in the same output:
  // the page hook ends it with a break the next page continues from (it reads
  // DeviceLayerState::next_page), so the output reads back as one stream.
  bool joins_pages = false;
  // INSERT text goes into the output as it is. false: the output is a
  // document made whole at page end, where raw device commands have no place.
  bool device_commands = true;

  bool stroke_fills = false;   // fills are strokes 0.01 inch apart (pen plotter), not unit rows
  bool scalable_font = false;  // own font scales, turns freely, widths from metric files (.k7m)
  std::string_view own_font{}; // the text hook serves only this font (DEVFONT prefix); empty: any
  float text_shift = 0.0f;     // cells the pen moves along the text before a device character
  bool utf8_text = false;      // the text hook joins UTF-8 bytes into one character: a lead
                               // byte is measured as one character, a continuation as none

  // Starts (mode 1) or ends (mode 2) a page.
  void (*page)(Context&, int32_t mode) = nullptr;
  // Ends what the driver keeps open across pages on its output (a document
  // whose pages are written as they end): called before that output closes
  // and when another device takes over.
  void (*end_output)(Context&) = nullptr;
  // Sent by K7ENDP when a page is finished, before the pause.
  void (*page_eject)(Context&) = nullptr;
  // Draws a clipped segment, plotter units of the plot's page.
  void (*segment)(Context&, int32_t x1, int32_t y1, int32_t x2, int32_t y2) = nullptr;
  bool solid_only = false; // the segment hook draws only solid lines (LTYPE 7)
  // Pixels a device unit spans when the device paints its strokes into an
  // image itself (PNG); 0 for output of drawing commands. The run's budget
  // counts the pixels a stroke covers on such a device.
  float raster_pixels = 0.0f;
  // Draws one dot that passed the window and inset tests.
  void (*dot)(Context&, int32_t x, int32_t y) = nullptr;
  // Draws dots x1..x2 (x1 <= x2) of row y, all inside the window and outside
  // the inset: the same dots as the dot hook one by one, in fewer steps.
  void (*dot_run)(Context&, int32_t x1, int32_t x2, int32_t y) = nullptr;
  // Draws runs in the order given, each as the dot_run hook would: a whole
  // wide line at once, so the device sets itself up once, not once a run.
  void (*dot_runs)(Context&, std::span<const DotRun> runs) = nullptr;
  // Draws dots x1..x2 of rows y1..y2 (x1 <= x2, y1 <= y2), all inside the
  // window and outside the inset: the same dots as the dot hook one by one,
  // in any order (the traces, which would name them in order, are off).
  void (*dot_block)(Context&, int32_t x1, int32_t x2, int32_t y1, int32_t y2) = nullptr;
  // Sends the line type and pattern length of DEVSTATE.
  void (*line_type)(Context&) = nullptr;
  // Sends a pen selection (the colour table's value); may correct the value.
  void (*pen)(Context&, int32_t& value) = nullptr;
  // Sends the line width of LHALFW.
  void (*line_width)(Context&) = nullptr;
  // Sends the clip window of DEVSTATE (mode non-zero) or removes it (mode 0).
  void (*window)(Context&, int32_t mode) = nullptr;
  // Sends a page turn to 0 or 90 degrees; true when the character size must be set again.
  bool (*rotate)(Context&, float angle) = nullptr;
  // Draws a circle of radius r inches around the pen; false: drawn as a ring of dots.
  bool (*circle)(Context&, float r) = nullptr;
  // Lifts the pen.
  void (*pen_up)(Context&) = nullptr;
  // Puts the pen down at the current point; missing: a dot is drawn there.
  void (*pen_down)(Context&) = nullptr;
  // Sends the character size of the device's own font, width and height in inches.
  void (*char_size)(Context&, float w, float h) = nullptr;
  // Draws a character or symbol in the device's own font; false: drawn with strokes.
  bool (*text)(Context&, const DeviceText&) = nullptr;
  // Told before text is drawn with vector strokes.
  void (*strokes_begin)(Context&) = nullptr;
  // Draws rows y1..y2 of a solid horizontal line from x1 to x2 (plotter
  // units, page not turned) straight onto the device, without the window test.
  void (*span)(Context&, int32_t x1, int32_t x2, int32_t y1, int32_t y2) = nullptr;
  // Fills an area solid in the current colour at once: closed rings of
  // points, already cut to the window and around the inset, that together
  // make the area (nonzero rule, no seams between them). false: the fill is
  // drawn as rows of lines.
  bool (*solid_fill)(Context&, std::span<const std::vector<FillPoint>> rings) = nullptr;
  // Fills the page with a background colour at once (SET BACK).
  void (*background)(Context&, int32_t colour) = nullptr;
  // A series' line is merged in plotter units unless SET MERGE=OFF: the
  // device's bytes are nobody's contract, only its picture is.
  bool merge_lines = false;
  // Whether the page is on a screen now; a page end waits for Enter only
  // then. Missing: end_waits alone decides.
  bool (*shows_page)(const Context&) = nullptr;
};

// The rows in the order K7DEV tries the names.
std::span<const DeviceEntry* const> device_rows();
// The row whose name is a prefix of an upper-case device string; nullptr when none.
const DeviceEntry* find_device(std::string_view device_string);
// The row of a device code (the first with that code); a row without hooks when none.
const DeviceEntry& device_of_code(int32_t idev);
// Makes a row the active device and sets IDEV to its code.
void use_device(Context& c, const DeviceEntry& row);

// The active device: the row K7DEV or K7SGRA chose, or, before either has run,
// the row of the code in IDEV.
inline const DeviceEntry& device(const Context& c) {
  return c.device ? *c.device : device_of_code(c.dev.IDEV);
}

// True when the current setup file is that of a filter device (SPAWN, PM, API).
bool is_filter_device(const Context& c);

} // namespace k7
