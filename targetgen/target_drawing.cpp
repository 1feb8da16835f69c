/*
 * Fills calibration patterns with cairo. Each function starts a fresh path, then fills squares or
 * discs offset by border from the origin, using the context's current source and transform. Sizes
 * are in whatever unit the caller's context uses.
 */
#include "target_drawing.h"

namespace calimark {

namespace {

// Slightly short of a full turn; the fill closes the arc.
constexpr double kArcEndAngle = 6.283184;

// cairo_arc would join a line from any current point; the fill clears the path, so each disc
// starts clean.
void fillDisc(cairo_t *context, double x, double y, double radius)
{
    cairo_arc(context, x, y, radius, 0.0, kArcEndAngle);
    cairo_fill(context);
}

} // namespace

void drawCheckerboard(cairo_t *context, double width, double border, int nx, int ny)
{
    cairo_new_path(context);
    for (int i = 0; i < ny; ++i) {
        for (int j = 0; j < nx; ++j) {
            // Only cells with even i + j are filled, so the cell at (0, 0) is always dark.
            if ((i + j) % 2 != 0)
                continue;
            cairo_rectangle(context, j * width + border, i * width + border, width, width);
            cairo_fill(context);
        }
    }
}

void drawAsymmetricCircleGrid(cairo_t *context, double radius, double spacing, double border,
                              int nx, int ny)
{
    cairo_new_path(context);
    if (nx <= 0)
        return;
    for (int i = 0; i < ny; ++i) {
        const bool oddRow = i % 2 != 0;
        // Odd rows hold one circle fewer and shift right by half a spacing, e.g. nx 4 gives rows
        // of 4, 3, 4.
        const int count = oddRow ? nx - 1 : nx;
        const double offset = oddRow ? spacing * 0.5 + border : border;
        // Adding radius puts the first disc's edge on the border: the centre is at index x spacing
        // + border + radius.
        const double y = (i * spacing + border) + radius;
        for (int j = 0; j < count; ++j)
            fillDisc(context, (j * spacing + offset) + radius, y, radius);
    }
}

void drawSymmetricCircleGrid(cairo_t *context, double radius, double spacing, double border,
                             int nx, int ny)
{
    cairo_new_path(context);
    for (int i = 0; i < ny; ++i) {
        // Rows and columns share one spacing, so disc (j, i) is centred at (j x spacing + border +
        // radius, i x spacing + border + radius).
        const double y = (i * spacing + border) + radius;
        for (int j = 0; j < nx; ++j)
            fillDisc(context, (j * spacing + border) + radius, y, radius);
    }
}

} // namespace calimark
