#pragma once
// The module's shader-constant set: registers kept in ascending order.
#include <map>

#include "effects/IShaderConstant.h"

class ShaderConstant final : public IShaderConstant {
public:
    // Set accepts registers 0 to kMaxRegister; SetAll takes any register number.
    static constexpr unsigned kMaxRegister = 31;

    ShaderConstant() = default;

    IShaderConstant* Clone() override;
    void Release() override;
    bool SetAll(const std::vector<ShaderConstantEntry>& entries) override;
    bool Set(unsigned shaderRegister, const float value[4]) override;
    void GetAll(std::vector<ShaderConstantEntry>& entries) override;
    bool Equals(IShaderConstant* other) override;

private:
    struct Float4 {
        float v[4];
        // Float comparison on purpose: 0.0 equals -0.0 and a NaN equals nothing.
        bool operator==(const Float4& other) const
        {
            return v[0] == other.v[0] && v[1] == other.v[1] && v[2] == other.v[2] &&
                   v[3] == other.v[3];
        }
    };

    ShaderConstant(const ShaderConstant&) = default;
    ~ShaderConstant() = default;
    ShaderConstant& operator=(const ShaderConstant&) = delete;

    static Float4 MakeFloat4(const float value[4]);

    std::map<unsigned, Float4> m_registers;
};
