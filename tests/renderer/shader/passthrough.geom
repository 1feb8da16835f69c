#version 430 core
// Passes triangles through and paints them magenta.
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
out vec4 frag_col;
void main()
{
    for (int i = 0; i < 3; ++i) {
        frag_col = vec4(1.0, 0.0, 1.0, 1.0);
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
