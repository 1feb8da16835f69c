#version 430 core
// Reads an input that no vertex shader writes: compiles, fails to link.
in vec4 missing_col;
out vec4 final_col;
void main()
{
    final_col = missing_col;
}
