#pragma once

#include <qopengl.h>

#include <vector>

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

// Points a descriptor at a tightly packed array of whole elements. An empty
// array leaves the descriptor at its defaults, so no buffer is made for it.
template <typename Element>
void describeArray(BufferDescriptor& descriptor, const std::vector<Element>& array,
                   GLenum type = GL_FLOAT)
{
    if (array.empty())
        return;
    descriptor.data = array.data();
    descriptor.count = static_cast<int>(array.size());
    descriptor.elementSize = static_cast<int>(sizeof(Element));
    descriptor.type = type;
}
