#pragma once
// One shader of a program, a record that the host and the game modules read directly. The
// program that holds the entry owns what it points to; any pointer may be null.
#include <cstddef>

class IShaderDefines;
class IShader;
class IShaderConstant;

struct ShaderEntry {
    int Reserved = 0;
    IShaderDefines* Defines = nullptr;
    IShader* Shader = nullptr;
    IShaderConstant* Constants = nullptr;
};
static_assert(sizeof(ShaderEntry) == 16, "four 32-bit members, as the host reads them");
static_assert(offsetof(ShaderEntry, Defines) == 4 && offsetof(ShaderEntry, Shader) == 8 &&
                  offsetof(ShaderEntry, Constants) == 12,
              "reserved, defines, shader, constants");
