/*
 * Computes smooth per-vertex normals for an indexed triangle list. Each triangle's unit face
 * normal, whose direction follows the winding order, is added to its three vertices, and each sum
 * is then normalised. Indices left over beyond a multiple of three are ignored. An out-of-range
 * index throws from at().
 */
#include "computenormals.h"

void computeNormals(const std::vector<QVector3D>& positions,
                    const std::vector<std::uint32_t>& indices,
                    std::vector<QVector3D>& normals)
{
    normals.assign(positions.size(), QVector3D());

    const std::size_t triangles = indices.size() / 3;
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t i0 = indices[3 * t];
        const std::uint32_t i1 = indices[3 * t + 1];
        const std::uint32_t i2 = indices[3 * t + 2];
        const QVector3D& p0 = positions.at(i0);
        const QVector3D e1 = positions.at(i1) - p0;
        const QVector3D e2 = positions.at(i2) - p0;
        // Unit normal: every triangle counts once, whatever its area.
        const QVector3D n = QVector3D::crossProduct(e1, e2).normalized();
        normals.at(i0) += n;
        normals.at(i1) += n;
        normals.at(i2) += n;
    }

    for (QVector3D& normal : normals)
        normal.normalize();
}
