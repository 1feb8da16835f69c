#version 430 core

layout(location = 0) in vec3 pos;

void main()
{
    gl_Position = vec4(pos, undefined_name);
}
