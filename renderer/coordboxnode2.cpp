/*
 * Builds a closed box from six QuadNode2 faces. Each face gets a rotation from the pose table and
 * a one-unit translation along its outward axis. The faces array owns the faces, and children
 * holds raw pointers to the same faces so that render() reaches them.
 */
#include "coordboxnode2.h"

#include <QQuaternion>
#include <QVector3D>

namespace {

struct FacePose
{
    float pitch;
    float yaw;
    float roll;
    QVector3D offset;
};

// Turns each face's local +z outwards: +z, -x, +x, +y, -y, -z.
const FacePose facePoses[6] = {
    {0.0f, 0.0f, 0.0f, QVector3D(0.0f, 0.0f, 1.0f)},
    {0.0f, -90.0f, 0.0f, QVector3D(-1.0f, 0.0f, 0.0f)},
    {0.0f, 90.0f, 0.0f, QVector3D(1.0f, 0.0f, 0.0f)},
    {-90.0f, 0.0f, 0.0f, QVector3D(0.0f, 1.0f, 0.0f)},
    {90.0f, 0.0f, 0.0f, QVector3D(0.0f, -1.0f, 0.0f)},
    {0.0f, 180.0f, 0.0f, QVector3D(0.0f, 0.0f, -1.0f)},
};

} // namespace

CoordBoxNode2::CoordBoxNode2()
{
    for (auto& face : faces)
        face = std::make_unique<QuadNode2>();

    // Euler angles are in degrees: pitch about x, yaw about y, roll about z. For example, face 1's
    // yaw of -90 turns local +z to -x, and its offset then moves the 2 x 2 face to x = -1.
    for (std::size_t k = 0; k < faces.size(); ++k) {
        const FacePose& pose = facePoses[k];
        faces[k]->rotationMatrix.setToIdentity();
        faces[k]->rotationMatrix.rotate(
            QQuaternion::fromEulerAngles(pose.pitch, pose.yaw, pose.roll));
        faces[k]->translationMatrix.setToIdentity();
        faces[k]->translationMatrix.translate(pose.offset);
    }

    // Filled only after every face exists, so each pointer refers to a face already posed.
    for (auto& face : faces)
        children.push_back(face.get());
}

CoordBoxNode2::~CoordBoxNode2()
{
    for (auto it = faces.rbegin(); it != faces.rend(); ++it)
        it->reset();
}
