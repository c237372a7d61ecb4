#pragma once
// One vertex or pixel shader, compiled once per combination of its defines. Called by slot from
// the host and the game modules; there is no virtual destructor: a shader ends through Release.
class IShaderDefines;
class IShaderConstant;

class IShader {
public:
    virtual void Release() = 0;                                                    // slot 0
    // Selects (compiling on first use) the variant for the defines, uploads the constants and
    // binds the shader; either argument may be null.
    virtual bool Apply(IShaderDefines* defines, IShaderConstant* constants) = 0;   // slot 1
    // Reads the source again and recompiles the variants it holds.
    virtual bool Reload(IShaderDefines* scratch) = 0;                              // slot 2
    // Makes sure the variant for the defines exists; false when it does not compile.
    virtual bool Compile(IShaderDefines* defines, bool flag) = 0;                  // slot 3

protected:
    ~IShader() = default;
};
