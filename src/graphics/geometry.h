// Shapes built from the pen primitives: arcs as chains of chords, circles,
// rectangles, pie slices and pie charts with their solid, hatched or
// cross-hatched fills, and arrows. Lengths are inches, angles counter-clockwise.
#pragma once

#include <cstdint>

#include "common/context.h"

namespace k7 {

// Most steps (chords, dots, fill lines) one figure may take; a figure that
// would need more is reported and not drawn.
inline constexpr double kMaxFigureSteps = 1.0e7;
// True when a figure of this many steps may be drawn; otherwise writes the
// message and the caller draws nothing.
bool figure_within_budget(Context& c, double steps);

// Arc around the pen as centre from angle a0 (radians) over t turns; the pen ends at the centre.
void K7ARCC(Context& c, float a0, float r, float t, int32_t ipen);
// Arc through the pen whose centre is (dx, dy) inches away; the pen ends at the far end.
void K7ARC(Context& c, float dx, float dy, float deg);
// The same arc; the pen position is left unchanged.
void K7ARCS(Context& c, float dx, float dy, float deg);
// Circle around the pen with its fill (N, S, H, C).
void K7CIRC(Context& c, float r, float d, float ang, char fill);
void K7CIRO(Context& c, float r);
void K7CIRP(Context& c, float r);
// Parallel chords inside a circle; d <= 0 is a solid fill.
void K7CHAT(Context& c, float r, float d, float ang);
// Rectangle from the pen with its fill; ipen 13 gives w and h in data units.
void K7RECT(Context& c, float d, float ang, char fill, float w, float h, int32_t ipen);
void K7RFIL(Context& c, float w, float h, float s, float a);
void K7RFLS(Context& c, float w, float h, float s, float a);
// Pie slice around the pen from a1 to a2 degrees, hatch angle in degrees.
void K7PIE(Context& c, float r, float a1, float a2, float d, float ang, char fill);
// Pie chart of n values around (xc, yc) inches.
void K7PIEC(Context& c, float xc, float yc, float r, const float* v, int32_t n, const int32_t* col,
            const int32_t* expl, float d, float ha, char fill);
// Lines clipped to a pie slice; angles in radians.
void K7HATP(Context& c, float r, float a1, float a2, float d, float ang);
void K7PSOL(Context& c, float r, float a1, float a2);
// Whether a, or a +- 2 pi, lies strictly between lo and hi.
bool K7ANGIN(float lo, float hi, float a);
// Arrow from the pen to (x, y) with a head of the given size.
void K7AROW(Context& c, float x, float y, float head, int32_t ip);

} // namespace k7
