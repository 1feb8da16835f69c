/*
 * Turns target parameters into a page layout in centimetres, checks that the page can be drawn,
 * and builds the caption text and its font size. layoutTarget gives the border and page sides.
 * pageSizeProblem screens that layout before anything is written. formatCaption must run before
 * captionFontSize, because the font size depends on the caption's length.
 */
#include "target_layout.h"

#include <cstdio>

namespace calimark {

double TargetLayout::pageWidthPoints() const
{
    // Centimetres to points: 72 points per inch over 2.54 cm per inch, the same factor as
    // kPointsPerCentimetre; a 21 cm side gives 595.28 points.
    return pageWidth * 72.0 / 2.54;
}

double TargetLayout::pageHeightPoints() const
{
    return pageHeight * 72.0 / 2.54;
}

TargetLayout layoutTarget(TargetType type, const TargetParameters &p)
{
    TargetLayout layout;
    // The border is borderFactor element widths on each side; width 2.5 with factor 1.5 gives 3.75
    // cm.
    layout.border = p.borderFactor * p.width;
    const double twoBorders = layout.border + layout.border;
    if (type == TargetType::Checkerboard) {
        // Checkerboard cells abut, so 9 cells of 2.5 cm with 3.75 cm borders give 9 × 2.5 + 7.5 =
        // 30 cm.
        layout.pageWidth = p.nx * p.width + twoBorders;
        layout.pageHeight = p.ny * p.width + twoBorders;
    } else {
        // In double, so that a count of INT_MIN does not overflow.
        layout.pageWidth = (double(p.nx) - 1.0) * p.spacing + twoBorders + p.width;
        // Disc centres span (n - 1) spacings, and one width adds half a disc beyond each outer
        // centre; nx 4, spacing 2, width 1 and border 1 give 3 × 2 + 2 + 1 = 9 cm.
        layout.pageHeight = (double(p.ny) - 1.0) * p.spacing + twoBorders + p.width;
    }
    return layout;
}

std::optional<std::string> pageSizeProblem(const TargetLayout &layout)
{
    // Negated, so that NaN fails as well.
    if (!(layout.pageWidth > 0.0 && layout.pageHeight > 0.0))
        return std::string("not a positive size");
    // NaN was already rejected above, so only finite or infinite positive sides reach this test,
    // and either side over the limit fails.
    if (layout.pageWidth > kLargestPageSide || layout.pageHeight > kLargestPageSide) {
        char reason[64];
        std::snprintf(reason, sizeof reason, "larger than %g cm", kLargestPageSide);
        return std::string(reason);
    }
    return std::nullopt;
}

std::string formatCaption(TargetType type, const TargetParameters &p)
{
    // Zero-filled, so a type outside the three cases returns an empty caption.
    char caption[kCaptionBufferSize] = {};
    switch (type) {
    case TargetType::Checkerboard:
        // Inner corners; long long keeps INT_MIN - 1 defined.
        std::snprintf(caption, sizeof caption,
                      "Orvalis - Num horiz: %lld - Num vert: %lld H/V stride: %f cm",
                      static_cast<long long>(p.nx) - 1, static_cast<long long>(p.ny) - 1,
                      p.spacing);
        break;
    case TargetType::AsymmetricCircleGrid:
        std::snprintf(caption, sizeof caption,
                      "Orvalis - Num horiz: %d - Num vert: %d H/V stride: %f cm", p.nx, p.ny,
                      p.spacing);
        break;
    case TargetType::SymmetricCircleGrid:
        std::snprintf(caption, sizeof caption,
                      "Orvalis - Num horiz: %d Num vert: %d H/V stride: %f cm", p.nx, p.ny,
                      p.spacing);
        break;
    }
    // snprintf cuts the text to fit the buffer, so the caption is at most kCaptionBufferSize - 1
    // characters.
    return caption;
}

double captionFontSize(const TargetLayout &layout, std::size_t captionLength)
{
    // The inner width is shared out per character; a 30 cm page with 3.75 cm borders and a
    // 60-character caption gives 22.5 / 60 = 0.375. A length of 0 gives an infinite or NaN size.
    return (layout.pageWidth - (layout.border + layout.border)) / double(captionLength);
}

} // namespace calimark
