#version 430 core

out vec4 final_col;

void main()
{
    final_col = undefined_colour;
}
