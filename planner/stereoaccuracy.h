#pragma once

#include <vector>

// Stereo accuracy model. Lengths in metres, vergence in radians; stateless,
// double precision, nothing checked, clamped or trapped.

// count distances from first towards last, last excluded; empty for count <= 0.
std::vector<double> sampleRange(double first, double last, int count);

// Depth change (metres x unitScale) for a disparity change of disparityStep pixels.
std::vector<double> zAccuracyCurve(std::vector<double> distances, double baseline,
                                   double focalLength, double pixelSize,
                                   double unitScale, double disparityStep);

// Blur-circle diameter in pixels for a lens focused at focusDistance.
std::vector<double> defocusBlurCurve(std::vector<double> distances, double focusDistance,
                                     double focalLength, double fNumber, double pixelSize);

// disparityAt of each distance, in list order.
std::vector<double> disparityCurve(std::vector<double> distances, double baseline,
                                   double vergence, double focalLength, double pixelSize);

// Disparity in pixels of a point on the middle axis at the given distance.
double disparityAt(double distance, double baseline, double vergence,
                   double focalLength, double pixelSize);
