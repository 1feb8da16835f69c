/*
 * Writes a target as a one-page PostScript file through cairo. The page size is checked before the
 * file is created, then a surface and a context are made, and the pattern and caption are drawn.
 * After that the surface is finished and both statuses are checked. The page is sized in points,
 * but the device scale makes every later drawing call work in centimetres, like the layout. Each
 * failure path frees whatever cairo objects exist, and once the file may exist it removes the
 * partial file.
 */
#include "target_writer.h"

#include "target_drawing.h"
#include "target_layout.h"

#include <cairo-ps.h>
#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace calimark {

namespace {

void drawTarget(cairo_t *context, TargetType type, const TargetParameters &p,
                const TargetLayout &layout)
{
    switch (type) {
    case TargetType::Checkerboard:
        drawCheckerboard(context, p.width, layout.border, p.nx, p.ny);
        break;
    case TargetType::AsymmetricCircleGrid:
        // The parameter width is the disc's diameter, while the drawing routines take a radius.
        drawAsymmetricCircleGrid(context, p.width * 0.5, p.spacing, layout.border, p.nx, p.ny);
        break;
    case TargetType::SymmetricCircleGrid:
        drawSymmetricCircleGrid(context, p.width * 0.5, p.spacing, layout.border, p.nx, p.ny);
        break;
    }
}

// Removes what cairo wrote, but never a directory or a device.
void removePartialFile(const std::string &filename)
{
    std::error_code error;
    // The error_code overloads never throw, so a failed check or removal is ignored without a
    // message.
    if (std::filesystem::is_regular_file(filename, error))
        std::filesystem::remove(filename, error);
}

void reportUndrawablePage(std::FILE *err, const TargetLayout &layout, const std::string &reason)
{
    std::fprintf(err, "Error: page size %g x %g cm is not drawable: %s\n", layout.pageWidth,
                 layout.pageHeight, reason.c_str());
}

void reportWriteFailure(std::FILE *err, const std::string &filename, cairo_status_t status)
{
    std::fprintf(err, "Error: writing %s failed: %s\n", filename.c_str(),
                 cairo_status_to_string(status));
}

} // namespace

bool writeTarget(TargetType type, const TargetParameters &parameters,
                 const std::string &outputFilename, std::FILE *out, std::FILE *err)
{
    const TargetLayout layout = layoutTarget(type, parameters);
    // Checked before cairo_ps_surface_create, so an undrawable page never produces a file.
    if (const auto problem = pageSizeProblem(layout)) {
        reportUndrawablePage(err, layout, *problem);
        return false;
    }

    cairo_surface_t *surface = cairo_ps_surface_create(
        outputFilename.c_str(), layout.pageWidthPoints(), layout.pageHeightPoints());
    // cairo reports a failed creation through an error surface's status, and that surface still
    // has to be destroyed.
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        std::fputs("Error: Surface creation failed\n", err);
        cairo_surface_destroy(surface);
        return false;
    }
    // After this, one user unit is one centimetre, which matches the units of layout and drawing.
    cairo_surface_set_device_scale(surface, kPointsPerCentimetre, kPointsPerCentimetre);

    cairo_t *context = cairo_create(surface);
    if (!context || cairo_status(context) != CAIRO_STATUS_SUCCESS) {
        std::fputs("Error: context creation failed", err);
        cairo_destroy(context);
        cairo_surface_destroy(surface);
        // The surface may already have opened the output file, so it is removed here as well.
        removePartialFile(outputFilename);
        return false;
    }

    drawTarget(context, type, parameters, layout);
    const std::string caption = formatCaption(type, parameters);

    // The printed size is unclamped; a 2 cm inner width with a 70-character caption prints 0.0286
    // but is drawn at kMinimumFontSize, 0.04.
    const double fontSize = captionFontSize(layout, caption.size());
    std::fprintf(out, "Font size: %f\n", fontSize);
    cairo_set_font_size(context, std::max(kMinimumFontSize, fontSize));
    // The baseline sits a third of the border above the page bottom; a 30 cm page with a 3.75 cm
    // border puts it at y = 28.75.
    cairo_move_to(context, layout.border, layout.pageHeight - layout.border / 3.0);
    cairo_show_text(context, caption.c_str());

    cairo_surface_show_page(surface);
    // The context's status is read before it is destroyed, because it cannot be asked afterwards.
    const cairo_status_t drawStatus = cairo_status(context);
    cairo_destroy(context);
    cairo_surface_flush(surface);
    // Finishing writes the remaining output and closes the file; its errors show only in the
    // surface status read next.
    cairo_surface_finish(surface);
    const cairo_status_t finishStatus = cairo_surface_status(surface);
    cairo_surface_destroy(surface);

    // A drawing error is reported in preference to a finishing error.
    const cairo_status_t status = drawStatus != CAIRO_STATUS_SUCCESS ? drawStatus : finishStatus;
    if (status != CAIRO_STATUS_SUCCESS) {
        reportWriteFailure(err, outputFilename, status);
        removePartialFile(outputFilename);
        return false;
    }
    return true;
}

} // namespace calimark
