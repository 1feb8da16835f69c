#pragma once

#include <qopengl.h>

// Describes one client-side array of a geometry node and how it is bound
// as a vertex attribute (or, for indices, the index type of the draw).
struct BufferDescriptor
{
    const void* data = nullptr;   // not owned; null means the array is absent
    int tupleSize = 3;
    int count = 0;
    int offset = 0;
    int stride = 0;
    int elementSize = 12;
    GLenum type = GL_FLOAT;
};
