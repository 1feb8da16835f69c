#version 430 core
// Declares a uniform it never reads: the compiler drops it.
uniform float unused_gain;
in vec4 frag_col;
out vec4 final_col;
void main()
{
    final_col = frag_col;
}
