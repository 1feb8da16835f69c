#version 430 core
out vec4 final_col;
void main()
{
    final_col = vec3(1.0);
}
