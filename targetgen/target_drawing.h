#pragma once

#include <cairo.h>

namespace calimark {

// Each routine fills one path per square or disc in the context's current
// source, row by row from the top. Sizes are in the context's user units.

// nx x ny cells of side `width`; the top-left cell is filled.
void drawCheckerboard(cairo_t *context, double width, double border, int nx, int ny);

// Even rows hold nx discs, odd rows nx - 1 discs shifted right by half the spacing.
void drawAsymmetricCircleGrid(cairo_t *context, double radius, double spacing, double border,
                              int nx, int ny);

// nx x ny discs on a square lattice.
void drawSymmetricCircleGrid(cairo_t *context, double radius, double spacing, double border,
                             int nx, int ny);

} // namespace calimark
