#pragma once

#include <optional>
#include <string>

namespace calimark {

enum class TargetType { Checkerboard, AsymmetricCircleGrid, SymmetricCircleGrid };

// The type keyword, matched exactly and with case; nullopt for anything else.
std::optional<TargetType> targetTypeFromKeyword(const std::string &keyword);

// Sizes in centimetres; the border is a multiple of the element width.
struct TargetParameters {
    double width = 0.0;
    double spacing = 0.0;
    int nx = 0;
    int ny = 0;
    double borderFactor = 0.0;
};

// Reads width, spacing, nx, ny and border from five texts with atof/atoi,
// so text that is not a number reads as 0.
TargetParameters readTargetParameters(const char *width, const char *spacing, const char *nx,
                                      const char *ny, const char *borderFactor);

} // namespace calimark
