/*
 * Builds the grid geometry on the CPU, once, in the constructor. It adds a base square, then a
 * vertical and a horizontal strip at each of lineCount positions, then a highlight strip starting
 * at x = -1, each as a four-vertex quad. Lines and highlight sit slightly above the plane in z so
 * they stay in front of it. fillDescriptors() describes the three vectors for upload by
 * initialize().
 */
#include "quadnode.h"

#include <stdexcept>
#include <string>

namespace {

// Byte indices reach vertex 255: 8 x lineCount + 8 vertices at most 256.
constexpr int maxLineCount = 31;

} // namespace

QuadNode::QuadNode(const QVector3D& highlightColor, int lineCount, double lineWidth,
                   const QVector3D& planeColor)
{
    // 1 is refused because the pitch divides by lineCount - 1; negative counts pass and draw no
    // lines.
    if (lineCount == 1 || lineCount > maxLineCount) {
        throw std::invalid_argument(
            "QuadNode: lineCount must be 0 (no lines) or from 2 to "
            + std::to_string(maxLineCount) + ", got " + std::to_string(lineCount));
    }

    // h is the next vertex number as a byte. With 31 lines there are 1 + 62 + 1 = 64 quads and 256
    // vertices, so h wraps to 0 only after the last quad.
    std::uint8_t h = 0;
    // Two triangles over the corners c0..c3 of a quad starting at vertex h.
    auto addQuad = [this, &h](const QVector3D& c0, const QVector3D& c1, const QVector3D& c2,
                              const QVector3D& c3, const QVector3D& color) {
        positions.insert(positions.end(), {c0, c1, c2, c3});
        // Triangles (h, h+2, h+1) and (h+1, h+3, h+2) share the c1-c2 diagonal.
        indices.insert(indices.end(),
                       {h, std::uint8_t(h + 2), std::uint8_t(h + 1), std::uint8_t(h + 1),
                        std::uint8_t(h + 3), std::uint8_t(h + 2)});
        colors.insert(colors.end(), 4, color);
        h = std::uint8_t(h + 4);
    };

    addQuad(QVector3D(-1.0f, -1.0f, 0.0f), QVector3D(-1.0f, 1.0f, 0.0f),
            QVector3D(1.0f, -1.0f, 0.0f), QVector3D(1.0f, 1.0f, 0.0f), planeColor);

    const QVector3D lineColor(0.2f, 0.2f, 0.2f);
    const float lineZ = 0.001f;
    if (lineCount >= 2) {
        // Spaces the strips so the first starts at -1 and the last ends at 1: 3 lines of width 0.1
        // give pitch 0.95 and strips starting at -1, -0.05 and 0.9.
        const double pitch = (2.0 - lineCount * lineWidth) / (lineCount - 1) + lineWidth;
        for (int g = 0; g < lineCount; ++g) {
            const double aD = g * pitch - 1.0;
            const float a = static_cast<float>(aD);
            const float b = static_cast<float>(aD + lineWidth);
            addQuad(QVector3D(a, -1.0f, lineZ), QVector3D(a, 1.0f, lineZ),
                    QVector3D(b, -1.0f, lineZ), QVector3D(b, 1.0f, lineZ), lineColor);
            addQuad(QVector3D(-1.0f, a, lineZ), QVector3D(-1.0f, b, lineZ),
                    QVector3D(1.0f, a, lineZ), QVector3D(1.0f, b, lineZ), lineColor);
        }
    }

    const float highlightZ = 0.0015f;
    // The highlight spans from -1 to -1 + 2 x lineWidth, twice a line's width; width 0.1 gives e =
    // -0.8, and its higher z puts it above lines and plane.
    const float e = static_cast<float>(2.0 * lineWidth - 1.0);
    addQuad(QVector3D(-1.0f, -1.0f, highlightZ), QVector3D(-1.0f, 1.0f, highlightZ),
            QVector3D(e, -1.0f, highlightZ), QVector3D(e, 1.0f, highlightZ), highlightColor);

    drawMode = GL_TRIANGLES;
    fillDescriptors();
}

QuadNode::~QuadNode() = default;

void QuadNode::fillDescriptors()
{
    describeArray(vertexData, positions);
    describeArray(colorData, colors);
    describeArray(indexData, indices, GL_UNSIGNED_BYTE);
}
