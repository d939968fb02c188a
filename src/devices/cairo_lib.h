// The drawing library (cairo) and the font library (fontconfig), opened at run
// time the first time a run draws, writes a PNG or asks about a font: the
// program is not linked to them, so a run on any other device (an HP-GL or
// PostScript plot) starts without loading them and the dozen libraries they
// bring. Only their headers are used to build.
#pragma once

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "common/context.h"

namespace k7 {

// Builds a table of typed function pointers from two lists of names, so that code holding a
// CairoLib calls k.cairo_stroke(...) much as it would the linked function. Each list is expanded
// twice: here to declare the fields, and in cairo_lib.cpp to look up the same names with dlsym. A
// name added to a list therefore gets its field and its lookup together. Callers get the table
// from cairo_lib, which keeps one per Context, and must test that pointer for null before using a
// field.
#define K7_CAIRO_FUNCTIONS(X)                                                                      \
  X(cairo_close_path)                                                                              \
  X(cairo_create)                                                                                  \
  X(cairo_destroy)                                                                                 \
  X(cairo_fill)                                                                                    \
  X(cairo_image_surface_create)                                                                    \
  X(cairo_image_surface_get_data)                                                                  \
  X(cairo_image_surface_get_stride)                                                                \
  X(cairo_line_to)                                                                                 \
  X(cairo_move_to)                                                                                 \
  X(cairo_new_path)                                                                                \
  X(cairo_paint)                                                                                   \
  X(cairo_pdf_surface_create_for_stream)                                                           \
  X(cairo_pdf_surface_set_metadata)                                                                \
  X(cairo_pdf_surface_set_size)                                                                    \
  X(cairo_ps_surface_create_for_stream)                                                            \
  X(cairo_ps_surface_dsc_comment)                                                                  \
  X(cairo_ps_surface_set_eps)                                                                      \
  X(cairo_recording_surface_create)                                                                \
  X(cairo_recording_surface_ink_extents)                                                           \
  X(cairo_rel_line_to)                                                                             \
  X(cairo_restore)                                                                                 \
  X(cairo_rotate)                                                                                  \
  X(cairo_save)                                                                                    \
  X(cairo_scale)                                                                                   \
  X(cairo_select_font_face)                                                                        \
  X(cairo_set_dash)                                                                                \
  X(cairo_set_font_size)                                                                           \
  X(cairo_set_line_cap)                                                                            \
  X(cairo_set_line_join)                                                                           \
  X(cairo_set_line_width)                                                                          \
  X(cairo_set_source_rgb)                                                                          \
  X(cairo_set_source_surface)                                                                      \
  X(cairo_show_page)                                                                               \
  X(cairo_show_text)                                                                               \
  X(cairo_status)                                                                                  \
  X(cairo_status_to_string)                                                                        \
  X(cairo_stroke)                                                                                  \
  X(cairo_surface_destroy)                                                                         \
  X(cairo_surface_finish)                                                                          \
  X(cairo_surface_flush)                                                                           \
  X(cairo_surface_mark_dirty)                                                                      \
  X(cairo_surface_status)                                                                          \
  X(cairo_surface_write_to_png_stream)                                                             \
  X(cairo_translate)

// Kept apart from the cairo list because each list is looked up through the handle of its own
// library, so a name belongs in the list of the library that exports it. Only real functions can
// stand here: FC_FAMILY is a macro and FcMatchPattern an enumerator, so both come from the header
// alone and need no entry. The order matters only for the message, which gives the first name not
// found.
#define K7_FONTCONFIG_FUNCTIONS(X)                                                                 \
  X(FcConfigSubstitute)                                                                            \
  X(FcDefaultSubstitute)                                                                           \
  X(FcFontMatch)                                                                                   \
  X(FcPatternAddString)                                                                            \
  X(FcPatternCreate)                                                                               \
  X(FcPatternDestroy)                                                                              \
  X(FcPatternGetString)                                                                            \
  X(FcStrCmpIgnoreCase)

// The functions the program uses, under their own names.
struct CairoLib {
// X(cairo_stroke) becomes decltype(&::cairo_stroke) cairo_stroke = nullptr; so the field takes its
// exact signature from the library's header, and the compiler checks the arguments of a call
// through it. The leading :: is needed because the field has the same name as the function: it
// makes decltype refer to the global declaration instead of the member being declared. Since
// decltype does not evaluate its operand, naming the function here creates no link dependency on
// the library.
#define K7_LIB_POINTER(name) decltype(&::name) name = nullptr;
  // The fields start as null and are filled by load() in cairo_lib.cpp, which gives up the table
  // if one stays null. A table obtained from cairo_lib therefore has every pointer set, and code
  // such as matched_font_family calls through the fields without testing them one by one. A
  // CairoLib constructed elsewhere would not have that guarantee.
  K7_CAIRO_FUNCTIONS(K7_LIB_POINTER)
  K7_FONTCONFIG_FUNCTIONS(K7_LIB_POINTER)
#undef K7_LIB_POINTER
};

// The libraries, opened on the run's first call and kept in c.cairo for the
// rest of it. Null when they cannot be opened: reported once, and the caller
// draws nothing.
const CairoLib* cairo_lib(Context& c);

} // namespace k7
