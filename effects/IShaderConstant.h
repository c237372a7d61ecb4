#pragma once
// A set of four-float shader-constant registers that a shader uploads before it binds itself.
// Host and game modules call it by slot, so the order of the operations is fixed. There is no
// virtual destructor: an object ends through Release.
#include <vector>

// One register of the vectors that SetAll and GetAll exchange.
struct ShaderConstantEntry {
    unsigned Register;
    float Value[4];
};
static_assert(sizeof(ShaderConstantEntry) == 20, "register number, then four floats");

class IShaderConstant {
public:
    virtual IShaderConstant* Clone() = 0;                                        // slot 0
    virtual void Release() = 0;                                                  // slot 1
    virtual bool SetAll(const std::vector<ShaderConstantEntry>& entries) = 0;    // slot 2
    virtual bool Set(unsigned shaderRegister, const float value[4]) = 0;         // slot 3
    virtual void GetAll(std::vector<ShaderConstantEntry>& entries) = 0;          // slot 4
    virtual bool Equals(IShaderConstant* other) = 0;                             // slot 5

protected:
    ~IShaderConstant() = default;
};
