#pragma once

#include "bufferdescriptor.h"
#include "transformnode.h"

#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QPointer>

class QOpenGLContext;
class QOpenGLContextGroup;
class QOpenGLVertexArrayObject;

// Transform node with vertex data in GPU buffers, drawn with its material.
// Attribute locations: 0 positions, 1 colours, 2 normals.
class GeometryNode : public TransformNode, protected QOpenGLFunctions
{
public:
    GeometryNode();
    ~GeometryNode();

    // Needs the drawing widget's GL context current. Throws std::runtime_error.
    // Again in the same context: new buffers, same vertex array; in another
    // context: all new.
    void initialize() override;
    // Deletes buffers and vertex array; frees their GL names only with a
    // context of their share group current.
    void releaseGlObjects() override;
    void draw(const Camera& camera, QMatrix4x4 world) override;

    BufferDescriptor vertexData;
    BufferDescriptor colorData;
    BufferDescriptor indexData;
    BufferDescriptor normalData;

    QOpenGLBuffer* vertexBuffer = nullptr;
    QOpenGLBuffer* colorBuffer = nullptr;
    QOpenGLBuffer* indexBuffer = nullptr;
    QOpenGLBuffer* normalBuffer = nullptr;
    QOpenGLVertexArrayObject* vertexArray = nullptr;
    GLenum drawMode = 0;

protected:
    QOpenGLBuffer* createBuffer(const void* data, int elementSize, int count,
                                QOpenGLBuffer::UsagePattern usage, QOpenGLBuffer::Type type);
    void setupAttributes();

private:
    void releaseBuffers();
    static void releaseBuffer(QOpenGLBuffer*& buffer, bool glCurrent);
    bool glGroupCurrent() const;

    QPointer<QOpenGLContextGroup> glGroup;   // share group the objects live in
    QPointer<QOpenGLContext> arrayContext;   // context the vertex array lives in
};
