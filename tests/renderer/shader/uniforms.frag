#version 430 core
// One uniform of each type that Material::setUniform writes.
uniform mat4 u_mat;
uniform vec2 u_vec2;
uniform vec3 u_vec3;
uniform int u_int;
uniform float u_float;
in vec4 frag_col;
out vec4 final_col;
void main()
{
    final_col = frag_col + u_mat[1] + vec4(u_vec2, u_vec3.x, u_vec3.y + u_vec3.z)
              + vec4(float(u_int) * u_float);
}
