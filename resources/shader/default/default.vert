#version 430 core

// Unlit geometry: the vertex colour is passed on as it is.

layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 col;

layout(location = 0) uniform highp mat4 model_mat;
layout(location = 1) uniform highp mat4 view_mat;
layout(location = 2) uniform highp mat4 proj_mat;

out vec4 frag_col;

void main()
{
    frag_col = vec4(col, 1.0);
    gl_Position = proj_mat * view_mat * model_mat * vec4(pos, 1.0);
}
