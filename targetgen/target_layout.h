#pragma once

#include "target_parameters.h"

#include <optional>
#include <string>

namespace calimark {

// Page geometry of a target, in centimetres.
struct TargetLayout {
    double border = 0.0;
    double pageWidth = 0.0;
    double pageHeight = 0.0;

    double pageWidthPoints() const;
    double pageHeightPoints() const;
};

// Points per centimetre.
constexpr double kPointsPerCentimetre = 28.346456692913385;

// The caption buffer's capacity including the terminator.
constexpr int kCaptionBufferSize = 256;

TargetLayout layoutTarget(TargetType type, const TargetParameters &parameters);

// Largest page width or height written, in centimetres. Ghostscript refuses
// pages over about 2^19 points (185 m); cairo's fixed point ends at 2^23
// points (2.96 km).
constexpr double kLargestPageSide = 10000.0;

// Why the page cannot be drawn ("not a positive size" or "larger than
// 10000 cm"); nullopt for a page of 0 < side <= kLargestPageSide.
std::optional<std::string> pageSizeProblem(const TargetLayout &layout);

// The one-line caption with the grid's counts and stride, cut to 255 characters.
std::string formatCaption(TargetType type, const TargetParameters &parameters);

// The target's width without borders divided by the caption length.
double captionFontSize(const TargetLayout &layout, std::size_t captionLength);

// Smallest font size the caption is set at.
constexpr double kMinimumFontSize = 0.04;

} // namespace calimark
