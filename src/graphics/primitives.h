// Plot primitives: moves and draws in inches, data units or polar
// coordinates become plotter-unit segments; the transform setters; K7INIT;
// and the statements that change the transform.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"

namespace k7 {

void K7PLOT(Context& c, float x, float y, int32_t ipen);
void K7PLTR(Context& c, float dx, float dy, int32_t ipen);
void K7PLTP(Context& c, float theta, float r, int32_t ipen);
void K7PLRP(Context& c, float dtheta, float dr, int32_t ipen);
void K7SEG(Context& c, float dx1, float dy1, float dx2, float dy2, int32_t ipen);
void K7PENU(Context& c);
void K7PEND(Context& c);
void K7FACT(Context& c, float s);
void K7ROT(Context& c, float angle);
void K7OFFS(Context& c, float xmin, float xscale, float ymin, float yscale);
void K7INIT(Context& c, int32_t nopage);

// Statements carried out by the interpreter with these primitives.
void stmt_offset(Context& c, Text<255>& arg, int32_t variant);
void stmt_rotate(Context& c, Text<255>& arg, int32_t variant);
void stmt_landsc(Context& c, Text<255>& arg, int32_t variant);
void stmt_portra(Context& c, Text<255>& arg, int32_t variant);

}  // namespace k7
