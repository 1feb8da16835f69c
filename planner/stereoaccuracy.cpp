/*
 * Evaluates a closed-form stereo accuracy model over lists of distances. sampleRange builds evenly
 * spaced distances. Each curve function rewrites its list in place, giving one result per distance
 * in the same order. Depth accuracy grows with distance squared times the disparity step, divided
 * by baseline times focal length. Blur follows the thin-lens blur circle. Disparity projects a
 * point on the middle axis into two cameras rotated towards each other.
 */
#include "stereoaccuracy.h"

#include <cmath>

std::vector<double> sampleRange(double first, double last, int count)
{
    std::vector<double> result;
    if (count <= 0)
        return result;

    // The step divides by count, not count - 1. Example: first 0, last 1 and count 4 give 0, 0.25,
    // 0.5 and 0.75.
    const double step = (last - first) / static_cast<double>(count);
    result.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        result.push_back(static_cast<double>(i) * step + first);
    return result;
}

std::vector<double> zAccuracyCurve(std::vector<double> distances, double baseline,
                                   double focalLength, double pixelSize,
                                   double unitScale, double disparityStep)
{
    const double b = baseline * focalLength;
    for (double& z : distances)
        z = ((((z * unitScale) * z) * disparityStep) * pixelSize) / b;
    return distances;
}

std::vector<double> defocusBlurCurve(std::vector<double> distances, double focusDistance,
                                     double focalLength, double fNumber, double pixelSize)
{
    const double k = 1.0 / pixelSize;
    const double f2 = focalLength * focalLength;
    const double m = (focusDistance - focalLength) * fNumber;
    for (double& z : distances)
        z = (((std::fabs(z - focusDistance) / z) * k) * f2) / m;
    return distances;
}

std::vector<double> disparityCurve(std::vector<double> distances, double baseline,
                                   double vergence, double focalLength, double pixelSize)
{
    for (double& z : distances)
        z = disparityAt(z, baseline, vergence, focalLength, pixelSize);
    return distances;
}

double disparityAt(double distance, double baseline, double vergence,
                   double focalLength, double pixelSize)
{
    // The point on the middle axis, seen from each camera turned inwards.
    const double cL = std::cos(vergence);
    const double sL = std::sin(vergence);
    const double hL = baseline * 0.5;
    const double xL = hL * cL - sL * distance;
    const double zL = sL * hL + cL * distance;

    const double cR = std::cos(-vergence);
    const double sR = std::sin(-vergence);
    const double hR = baseline * (-0.5);
    const double xR = hR * cR - sR * distance;
    const double zR = sR * hR + cR * distance;

    // Example: with zero vergence, xL/zL = b/(2d) and xR/zR = -b/(2d), so the disparity reduces to
    // b*f/(d*pixelSize).
    return ((xL / zL) * focalLength) / pixelSize - ((xR / zR) * focalLength) / pixelSize;
}
