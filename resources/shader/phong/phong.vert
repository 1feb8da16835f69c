#version 430 core

// Lit geometry: the normal goes to view space for the diffuse term.

layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 col;
layout(location = 2) in vec3 normal;

layout(location = 0) uniform highp mat4 model_mat;
layout(location = 1) uniform highp mat4 view_mat;
layout(location = 2) uniform highp mat4 proj_mat;
layout(location = 3) uniform highp mat4 model_view_mat;
layout(location = 4) uniform highp mat4 normal_mat;

out vec4 frag_col;
out vec3 var_normal;

void main()
{
    frag_col = vec4(col, 1.0);
    var_normal = normalize(mat3(normal_mat) * normal);
    gl_Position = proj_mat * view_mat * model_mat * vec4(pos, 1.0);
}
