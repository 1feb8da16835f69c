#version 430 core

// The interpolated vertex colour, unlit.

in vec4 frag_col;

out vec4 final_col;

void main()
{
    final_col = frag_col;
}
