/*
 * Keeps a node's vertex, colour, normal and index data in GPU buffers and one vertex array, and
 * draws them with the node's material. initialize() makes buffers from the descriptors and records
 * the attribute layout into the vertex array through setupAttributes(). draw() then only binds the
 * material and the vertex array. The recorded share group and creating context decide whether
 * release may call into GL, and whether a repeated initialize() must also replace the vertex
 * array.
 */
#include "geometrynode.h"

#include "camera.h"
#include "material.h"

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>

#include <memory>
#include <stdexcept>

GeometryNode::GeometryNode() = default;

GeometryNode::~GeometryNode()
{
    releaseGlObjects();
}

// True only when a context is current, a group was recorded and that context belongs to it; the
// QPointer reads null once the group is destroyed.
bool GeometryNode::glGroupCurrent() const
{
    const QOpenGLContext* current = QOpenGLContext::currentContext();
    return current && glGroup && current->shareGroup() == glGroup;
}

// Takes the pointer by reference so the caller's field is nulled; a null buffer returns at once,
// so releasing twice is harmless.
void GeometryNode::releaseBuffer(QOpenGLBuffer*& buffer, bool glCurrent)
{
    if (!buffer)
        return;
    if (glCurrent)
        buffer->destroy();
    delete buffer;
    buffer = nullptr;
}

void GeometryNode::releaseBuffers()
{
    // Freeing GL names needs a context of the group they were made in; without
    // one only the wrappers go (Qt leaves the names to the share group).
    const bool glCurrent = glGroupCurrent();
    releaseBuffer(vertexBuffer, glCurrent);
    releaseBuffer(colorBuffer, glCurrent);
    releaseBuffer(indexBuffer, glCurrent);
    releaseBuffer(normalBuffer, glCurrent);
}

void GeometryNode::releaseGlObjects()
{
    const bool glCurrent = glGroupCurrent();
    releaseBuffers();
    if (vertexArray) {
        if (glCurrent)
            vertexArray->destroy();
        delete vertexArray;
        vertexArray = nullptr;
    }
}

void GeometryNode::initialize()
{
    initializeOpenGLFunctions();
    QOpenGLContext* const current = QOpenGLContext::currentContext();

    // Vertex arrays are not shared between contexts: one made in another
    // context goes with the old objects, else only the buffers are replaced.
    if (vertexArray && arrayContext != current)
        releaseGlObjects();
    else
        releaseBuffers();
    // Recorded after the old objects were released against the old group. With no context current
    // the group stays null, and later releases then skip all GL calls.
    glGroup = current ? current->shareGroup() : nullptr;

    // Vertex and colour buffers are always made; normals and indices only when their descriptor
    // has data, and without an index buffer draw() uses glDrawArrays.
    vertexBuffer = createBuffer(vertexData.data, vertexData.elementSize, vertexData.count,
                                QOpenGLBuffer::StaticDraw, QOpenGLBuffer::VertexBuffer);
    colorBuffer = createBuffer(colorData.data, colorData.elementSize, colorData.count,
                               QOpenGLBuffer::StaticDraw, QOpenGLBuffer::VertexBuffer);
    if (normalData.data)
        normalBuffer = createBuffer(normalData.data, normalData.elementSize, normalData.count,
                                    QOpenGLBuffer::StaticDraw, QOpenGLBuffer::VertexBuffer);
    if (indexData.data)
        indexBuffer = createBuffer(indexData.data, indexData.elementSize, indexData.count,
                                   QOpenGLBuffer::StaticDraw, QOpenGLBuffer::IndexBuffer);

    // If create() fails the unique_ptr frees the wrapper before the throw. arrayContext changes
    // only with a fresh array, so a reused array keeps its first context.
    if (!vertexArray) {
        auto array = std::make_unique<QOpenGLVertexArrayObject>();
        if (!array->create())
            throw std::runtime_error("VAO support not available");
        vertexArray = array.release();
        arrayContext = current;
    }
    vertexArray->bind();
    setupAttributes();
    vertexArray->release();
}

QOpenGLBuffer* GeometryNode::createBuffer(const void* data, int elementSize, int count,
                                          QOpenGLBuffer::UsagePattern usage,
                                          QOpenGLBuffer::Type type)
{
    // Allocates elementSize x count bytes, e.g. 4 QVector3D of 12 bytes give 48; a create()
    // failure throws with the wrapper already freed.
    auto buffer = std::make_unique<QOpenGLBuffer>(type);
    if (!buffer->create())
        throw std::runtime_error("VBO creation failed");
    buffer->bind();
    buffer->setUsagePattern(usage);
    buffer->allocate(data, elementSize * count);
    buffer->release();
    return buffer.release();
}

// Without a material nothing is recorded and the vertex array keeps no attributes; the program is
// bound around the attribute calls.
void GeometryNode::setupAttributes()
{
    if (!material)
        return;
    material->bind();

    struct Attribute
    {
        int location;
        QOpenGLBuffer* buffer;
        const BufferDescriptor& descriptor;
    };
    const Attribute attributes[] = {
        {0, vertexBuffer, vertexData},
        {1, colorBuffer, colorData},
        {2, normalBuffer, normalData},
    };
    for (const Attribute& attribute : attributes) {
        // A buffer that is absent, as normals often are, or fails to bind leaves its location
        // disabled.
        if (!attribute.buffer || !attribute.buffer->bind())
            continue;
        const BufferDescriptor& d = attribute.descriptor;
        if (material->program) {
            material->program->enableAttributeArray(attribute.location);
            material->program->setAttributeBuffer(attribute.location, d.type, d.offset,
                                                  d.tupleSize, d.stride);
        }
        attribute.buffer->release();
    }

    // Left bound: the vertex array records it as its element buffer.
    if (indexBuffer)
        indexBuffer->bind();

    material->release();
}

// Dereferences material and vertexArray, so initialize() must have run with a material set; index
// count and type come from indexData.
void GeometryNode::draw(const Camera& camera, QMatrix4x4 world)
{
    material->bind();
    material->setMatrices(world, camera.viewMatrix, camera.projectionMatrix);
    vertexArray->bind();
    if (indexBuffer)
        glDrawElements(drawMode, indexData.count, indexData.type, nullptr);
    else
        glDrawArrays(drawMode, 0, vertexData.count);
    vertexArray->release();
    material->release();
}
