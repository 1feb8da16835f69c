/*
 * Maps the type keyword to a TargetType and parses the five numeric texts into TargetParameters.
 * Neither function checks the values, so zero, negative or huge counts and sizes are left to
 * layoutTarget and pageSizeProblem to catch.
 */
#include "target_parameters.h"

#include <cstdlib>

namespace calimark {

std::optional<TargetType> targetTypeFromKeyword(const std::string &keyword)
{
    if (keyword == "checkerboard")
        return TargetType::Checkerboard;
    if (keyword == "circular_a")
        return TargetType::AsymmetricCircleGrid;
    if (keyword == "circular_s")
        return TargetType::SymmetricCircleGrid;
    return std::nullopt;
}

TargetParameters readTargetParameters(const char *width, const char *spacing, const char *nx,
                                      const char *ny, const char *borderFactor)
{
    TargetParameters parameters;
    // atof reads a leading number and ignores the rest, so "2.5cm" reads as 2.5.
    parameters.width = std::atof(width);
    parameters.spacing = std::atof(spacing);
    parameters.nx = std::atoi(nx);
    parameters.ny = std::atoi(ny);
    parameters.borderFactor = std::atof(borderFactor);
    return parameters;
}

} // namespace calimark
