#version 430 core

// Diffuse term only, in grey; light_dir is a unit view-space direction
// pointing towards the light.

layout(location = 0) uniform highp mat4 model_mat;
layout(location = 1) uniform highp mat4 view_mat;
layout(location = 2) uniform highp mat4 proj_mat;
layout(location = 3) uniform highp mat4 model_view_mat;
layout(location = 4) uniform highp mat4 normal_mat;

uniform vec3 light_dir;

in vec4 frag_col;
in vec3 var_normal;

out vec4 final_col;

void main()
{
    vec3 n = normalize(var_normal);
    float val = max(dot(n, light_dir), 0.0);
    final_col = vec4(val, val, val, 1.0);
}
