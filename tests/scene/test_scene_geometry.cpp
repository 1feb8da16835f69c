// Vertex data of the object box, its faces, the ground grid and the
// background, and the normals that computeNormals derives.
#include "backgroundnode.h"
#include "camera.h"
#include "computenormals.h"
#include "coordboxnode2.h"
#include "quadnode.h"
#include "quadnode2.h"

#include "mathcompare.h"

#include <QtTest>

#include <algorithm>
#include <stdexcept>

namespace {

} // namespace

// Covers the CPU-side geometry of the scene nodes and the normals computeNormals derives from
// them; no GL context is created, so each test reads only vectors and descriptors.
class TestSceneGeometry : public QObject
{
    Q_OBJECT

private slots:
    void normalsCountWholeTrianglesOnly_data();
    void normalsCountWholeTrianglesOnly();
    void normalsUnusedAndDegenerate();
    void normalsSharedVertexIgnoresArea();
    void normalsRejectIndexOutsidePositions();

    void faceData();
    void boxFacesCloseTheCube();
    void hiddenBoxHidesFaces();

    void sceneGrid();
    void gridLineCounts_data();
    void gridLineCounts();
    void gridWithTwoLinesUsesEdges();
    void gridRejectsLineCountsBytesCannotIndex_data();
    void gridRejectsLineCountsBytesCannotIndex();

    void backgroundData();
};

// Each row gives how many leading indices are passed and how many whole triangles they contain; 7
// and 8 leave one or two indices over that do not form a triangle.
void TestSceneGeometry::normalsCountWholeTrianglesOnly_data()
{
    QTest::addColumn<int>("indexCount");
    QTest::addColumn<int>("triangles");
    QTest::newRow("3k") << 6 << 2;
    QTest::newRow("3k+1") << 7 << 2;
    QTest::newRow("3k+2") << 8 << 2;
    QTest::newRow("fewer than 3") << 2 << 0;
}

void TestSceneGeometry::normalsCountWholeTrianglesOnly()
{
    QFETCH(int, indexCount);
    QFETCH(int, triangles);

    // Triangle 0 uses vertices 0..2 (normal +z), triangle 1 vertices 3..5
    // (normal +x); the indices left over name vertex 6 and an index far
    // outside the list, which must both be ignored.
    const std::vector<QVector3D> positions = {
        {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}};
    const std::vector<std::uint32_t> all = {0, 1, 2, 3, 4, 5, 6, 999};
    // The first indexCount entries of all are taken: 7 gives 0..6, so index 6 is left over; 8 adds
    // 999, which is outside the positions but sits in an incomplete triangle, so computeNormals
    // must skip it without throwing.
    const std::vector<std::uint32_t> indices(all.begin(), all.begin() + indexCount);

    std::vector<QVector3D> normals;
    computeNormals(positions, indices, normals);

    // One normal per position is produced, including for vertices that no whole triangle reaches.
    QCOMPARE(normals.size(), positions.size());
    const QVector3D expected[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1},
                                  {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    for (int v = 0; v < 6; ++v) {
        // v / 3 is the triangle that vertex v belongs to, e.g. v = 4 lies in triangle 1, so with
        // triangles = 2 it wants +x, while the "fewer than 3" row wants the zero vector for all
        // six.
        const QVector3D want = v / 3 < triangles ? expected[v] : QVector3D();
        QVERIFY2(fuzzyEqual(normals[v], want), qPrintable(QString::number(v) + text(normals[v])));
    }
    // Vertex 6 is only ever named by leftover indices, so it must stay exactly zero.
    QCOMPARE(normals[6], QVector3D());
}

void TestSceneGeometry::normalsUnusedAndDegenerate()
{
    // Vertices 0..2 are collinear (zero area); vertex 3 is used by no triangle.
    const std::vector<QVector3D> positions = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 1, 0}};
    // The second triangle repeats index 2, so it also has zero area; the exact comparisons below
    // require that zero-area triangles add nothing and that unused vertex 3 stays zero.
    const std::vector<std::uint32_t> indices = {0, 1, 2, 2, 2, 0};
    std::vector<QVector3D> normals;
    computeNormals(positions, indices, normals);

    QCOMPARE(normals.size(), std::size_t(4));
    for (const QVector3D& n : normals)
        QCOMPARE(n, QVector3D());
}

void TestSceneGeometry::normalsSharedVertexIgnoresArea()
{
    // Vertex 0 is shared by a large triangle facing +z and a small one facing +x.
    const std::vector<QVector3D> positions = {
        {0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0.1f, 0}, {0, 0, 0.1f}};
    // The large triangle has area 50 and the small one 0.005, so an area-weighted sum would leave
    // vertex 0 almost at +z; the expected value is (0,0,1) + (1,0,0) = (1,0,1) divided by its
    // length sqrt(2), so each face adds a unit normal.
    const std::vector<std::uint32_t> indices = {0, 1, 2, 0, 3, 4};
    std::vector<QVector3D> normals;
    computeNormals(positions, indices, normals);

    QVERIFY2(fuzzyEqual(normals[0], QVector3D(0.7071068f, 0, 0.7071068f)), qPrintable(text(normals[0])));
    QVERIFY(fuzzyEqual(normals[1], QVector3D(0, 0, 1)));
    QVERIFY(fuzzyEqual(normals[4], QVector3D(1, 0, 0)));
    // The summed normal is normalised, so its length is 1.
    QVERIFY(qFuzzyCompare(normals[0].length(), 1.0f));
}

void TestSceneGeometry::normalsRejectIndexOutsidePositions()
{
    const std::vector<QVector3D> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<QVector3D> normals;
    // Index 3 lies in a whole triangle but names no position, since there are only three, and must
    // raise std::out_of_range.
    QVERIFY_EXCEPTION_THROWN(computeNormals(positions, {0, 1, 3}, normals), std::out_of_range);
}

void TestSceneGeometry::faceData()
{
    // Both triangles 0,2,1 and 0,3,2 wind counter-clockwise when seen from +z: e.g. (1,1) -
    // (-1,-1) crossed with (-1,1) - (-1,-1) gives z = 2*2 - 2*0 = 4 > 0, matching the +z normal.
    const QuadNode2 face;
    const std::vector<QVector3D> positions = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    QCOMPARE(face.positions, positions);
    QCOMPARE(face.colors, std::vector<QVector3D>(4, QVector3D(0.5f, 0.5f, 0.5f)));
    QCOMPARE(face.normals, std::vector<QVector3D>(4, QVector3D(0, 0, 1)));
    QCOMPARE(face.indices, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
    QCOMPARE(face.drawMode, GLenum(GL_TRIANGLES));

    // The descriptors point into the node's own vectors; 12 bytes per vertex is three floats, and
    // 4-byte indices match std::uint32_t and GL_UNSIGNED_INT.
    QCOMPARE(face.vertexData.data, static_cast<const void*>(face.positions.data()));
    QCOMPARE(face.vertexData.count, 4);
    QCOMPARE(face.vertexData.elementSize, 12);
    QCOMPARE(face.colorData.data, static_cast<const void*>(face.colors.data()));
    QCOMPARE(face.colorData.count, 4);
    QCOMPARE(face.indexData.data, static_cast<const void*>(face.indices.data()));
    QCOMPARE(face.indexData.count, 6);
    QCOMPARE(face.indexData.elementSize, 4);
    QCOMPARE(face.indexData.type, GLenum(GL_UNSIGNED_INT));
    QCOMPARE(face.normalData.data, static_cast<const void*>(face.normals.data()));
    QCOMPARE(face.normalData.count, 4);
    QCOMPARE(face.normalData.elementSize, 12);
    QCOMPARE(face.normalData.type, GLenum(GL_FLOAT));
    QCOMPARE(face.normalData.tupleSize, 3);
}

void TestSceneGeometry::boxFacesCloseTheCube()
{
    // The box owns six faces and lists each one as a child, in the same order as faces.
    const CoordBoxNode2 box;
    QCOMPARE(box.children.size(), std::size_t(6));

    // Expected outward direction per face index: front +z, then -x, +x, +y, -y, and back -z.
    const QVector3D outwards[6] = {{0, 0, 1}, {-1, 0, 0}, {1, 0, 0},
                                   {0, 1, 0}, {0, -1, 0}, {0, 0, -1}};
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(box.children[k], static_cast<RenderNode*>(box.faces[k].get()));
        const QuadNode2& face = *box.faces[k];
        // The product applies scale first, then rotation, then translation; the face's centre, the
        // origin, lands at the middle of a cube side, and mapVector ignores the translation so the
        // normal turns only.
        const QMatrix4x4 toBox = face.translationMatrix * face.rotationMatrix * face.scaleMatrix;
        const QVector3D centre = toBox.map(QVector3D());
        const QVector3D normal = toBox.mapVector(face.normals[0]);
        QVERIFY2(fuzzyEqual(centre, outwards[k]), qPrintable(QString::number(k) + text(centre)));
        QVERIFY2(fuzzyEqual(normal, outwards[k]), qPrintable(QString::number(k) + text(normal)));
        // Each corner lies on the cube's surface, at +-1 on the other two axes.
        for (const QVector3D& corner : face.positions) {
            const QVector3D p = toBox.map(corner);
            for (int axis = 0; axis < 3; ++axis)
                QVERIFY2(qAbs(qAbs(p[axis]) - 1.0f) < 1e-5f, qPrintable(text(p)));
        }
    }
}

void TestSceneGeometry::hiddenBoxHidesFaces()
{
    // Drawing a face would need GL; with the box hidden nothing is drawn, so
    // rendering without a context must pass quietly.
    CoordBoxNode2 box;
    // With visible false, render is expected to return before touching any GL function, since this
    // test has no context.
    box.visible = false;
    const Camera camera;
    box.render(camera, QMatrix4x4());
}

void TestSceneGeometry::sceneGrid()
{
    const QVector3D red(1, 0, 0);
    const QVector3D grey(0.5f, 0.5f, 0.5f);
    // Argument order as used here: the first colour ends up on the last quad, the count gives 10
    // lines, 0.005 their width, and the last colour the plane.
    const QuadNode grid(red, 10, 0.005, grey);

    // 88 = 4 plane vertices + 10 lines * 2 directions * 4 + 4 for the last quad; 132 indices are
    // 22 quads * 6, and the largest, 87, fits in a byte.
    QCOMPARE(grid.positions.size(), std::size_t(88));
    QCOMPARE(grid.colors.size(), std::size_t(88));
    QCOMPARE(grid.indices.size(), std::size_t(132));
    QCOMPARE(*std::max_element(grid.indices.begin(), grid.indices.end()), std::uint8_t(87));
    QCOMPARE(grid.normalData.data, static_cast<const void*>(nullptr));
    QCOMPARE(grid.indexData.type, GLenum(GL_UNSIGNED_BYTE));
    QCOMPARE(grid.indexData.elementSize, 1);
    QCOMPARE(grid.indexData.count, 132);
    QCOMPARE(grid.vertexData.count, 88);
    QCOMPARE(grid.colorData.count, 88);
    QCOMPARE(grid.drawMode, GLenum(GL_TRIANGLES));

    const std::vector<std::uint8_t> plane(grid.indices.begin(), grid.indices.begin() + 6);
    QCOMPARE(plane, (std::vector<std::uint8_t>{0, 2, 1, 1, 3, 2}));

    // Line g along y starts at vertex 4 + 8g, its partner along x at 8 + 8g.
    struct Line { int g; float from; float to; };
    const Line lines[] = {{0, -1.0f, -0.995f}, {1, -0.7783333f, -0.7733333f}, {9, 0.995f, 1.0f}};
    for (const Line& line : lines) {
        const int alongY = 4 + 8 * line.g;
        // Lines sit at z 0.001 above the plane at 0, and the last quad is higher still at 0.0015.
        QVERIFY(fuzzyEqual(grid.positions[alongY], QVector3D(line.from, -1, 0.001f)));
        QVERIFY(fuzzyEqual(grid.positions[alongY + 3], QVector3D(line.to, 1, 0.001f)));
        QVERIFY(fuzzyEqual(grid.positions[alongY + 4], QVector3D(-1, line.from, 0.001f)));
        QVERIFY(fuzzyEqual(grid.positions[alongY + 7], QVector3D(1, line.to, 0.001f)));
    }
    QVERIFY(fuzzyEqual(grid.positions[84], QVector3D(-1, -1, 0.0015f)));
    QVERIFY(fuzzyEqual(grid.positions[87], QVector3D(-0.99f, 1, 0.0015f)));

    for (int v = 0; v < 88; ++v) {
        // Plane vertices 0..3 take the plane colour, line vertices 4..83 a fixed dark grey, and
        // 84..87 the first colour.
        const QVector3D want = v < 4 ? grey : v < 84 ? QVector3D(0.2f, 0.2f, 0.2f) : red;
        QVERIFY2(fuzzyEqual(grid.colors[v], want), qPrintable(QString::number(v)));
    }
}

// A negative count acts like zero; 31 lines give 8 * 31 + 8 = 256 vertices, whose top index 255 is
// the largest a byte holds.
void TestSceneGeometry::gridLineCounts_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::newRow("none") << 0;
    QTest::newRow("negative") << -2;
    QTest::newRow("two") << 2;
    QTest::newRow("thirty-one, the byte limit") << 31;
}

void TestSceneGeometry::gridLineCounts()
{
    QFETCH(int, lineCount);
    const QuadNode grid(QVector3D(1, 0, 0), lineCount, 0.005, QVector3D(0.5f, 0.5f, 0.5f));
    const int lines = qMax(lineCount, 0);
    // Zero lines still give 8 vertices: the plane and the last quad.
    const int vertices = 8 * lines + 8;

    QCOMPARE(int(grid.positions.size()), vertices);
    QCOMPARE(int(grid.colors.size()), vertices);
    QCOMPARE(int(grid.indices.size()), 12 * lines + 12);
    // Every quad has the same six indices relative to its first vertex: no wrap.
    for (int q = 0; q < vertices / 4; ++q) {
        // With 31 lines the last quad has h = 252 and reaches index 255, so any byte wrap would
        // show up here.
        const int h = 4 * q;
        const std::vector<std::uint8_t> quad(grid.indices.begin() + 6 * q,
                                             grid.indices.begin() + 6 * q + 6);
        const std::vector<std::uint8_t> want = {
            std::uint8_t(h), std::uint8_t(h + 2), std::uint8_t(h + 1),
            std::uint8_t(h + 1), std::uint8_t(h + 3), std::uint8_t(h + 2)};
        QCOMPARE(quad, want);
    }
    QCOMPARE(int(*std::max_element(grid.indices.begin(), grid.indices.end())), vertices - 1);
}

void TestSceneGeometry::gridWithTwoLinesUsesEdges()
{
    const float w = 0.01f;
    const QuadNode grid(QVector3D(1, 0, 0), 2, w, QVector3D(0.5f, 0.5f, 0.5f));
    QVERIFY(fuzzyEqual(grid.positions[4], QVector3D(-1, -1, 0.001f)));
    QVERIFY(fuzzyEqual(grid.positions[7], QVector3D(-1 + w, 1, 0.001f)));
    QVERIFY(fuzzyEqual(grid.positions[12], QVector3D(1 - w, -1, 0.001f)));
    QVERIFY(fuzzyEqual(grid.positions[15], QVector3D(1, 1, 0.001f)));
    QVERIFY(fuzzyEqual(grid.positions[16], QVector3D(-1, 1 - w, 0.001f)));
    QVERIFY(fuzzyEqual(grid.positions[19], QVector3D(1, 1, 0.001f)));
}

// One line would divide by a zero line-count-minus-one for its pitch; 32 lines need 264 vertices,
// so index 263 would not fit in a byte.
void TestSceneGeometry::gridRejectsLineCountsBytesCannotIndex_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::newRow("one line has no pitch") << 1;
    QTest::newRow("32 lines need index 263") << 32;
    QTest::newRow("far too many") << 1000;
}

void TestSceneGeometry::gridRejectsLineCountsBytesCannotIndex()
{
    QFETCH(int, lineCount);
    try {
        QuadNode grid(QVector3D(1, 0, 0), lineCount, 0.005, QVector3D(0.5f, 0.5f, 0.5f));
        QFAIL("no exception");
    } catch (const std::invalid_argument& error) {
        // The error message must name the rejected count.
        QVERIFY2(QString(error.what()).contains(QString::number(lineCount)), error.what());
    }
}

void TestSceneGeometry::backgroundData()
{
    const BackgroundNode background;
    // Corners span [-1, 1] at z 0; the bottom pair shares one colour and the top pair another, so
    // the colour blends vertically.
    const std::vector<QVector3D> positions = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    QCOMPARE(background.positions, positions);
    const QVector3D bottom(0.318f, 0.498f, 0.643f);
    const QVector3D top(0.141f, 0.224f, 0.286f);
    QCOMPARE(background.colors, (std::vector<QVector3D>{bottom, bottom, top, top}));
    // Indices are bytes and no normals are described, as with the grid.
    QCOMPARE(background.indices, (std::vector<std::uint8_t>{0, 2, 1, 2, 1, 3}));
    QCOMPARE(background.indexData.type, GLenum(GL_UNSIGNED_BYTE));
    QCOMPARE(background.indexData.count, 6);
    QCOMPARE(background.indexData.elementSize, 1);
    QCOMPARE(background.vertexData.count, 4);
    QCOMPARE(background.normalData.data, static_cast<const void*>(nullptr));
    QCOMPARE(background.drawMode, GLenum(GL_TRIANGLES));
}

// No application object is created, which keeps these tests free of any GL context.
QTEST_APPLESS_MAIN(TestSceneGeometry)
#include "test_scene_geometry.moc"
