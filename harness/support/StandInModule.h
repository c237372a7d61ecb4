#pragma once
// The identity operations (those of IObject and IModule) that every stand-in game module shares.
#include "host/ObjectModel.h"

namespace harness {

template <class I>
class StandInModule : public I {
public:
    StandInModule(const wchar_t* name, int number) : m_name(name), m_number(number) {}
    const wchar_t* GetClassName() override { return m_name; }
    int GetId() override { return 0; }
    int SetId(int id) override { return id; }
    bool Init() override { return true; }
    void Shutdown() override {}
    int SetFlags(int flags) override { return flags; }
    int GetFlags() override { return 0; }
    int GetModuleType() override { return m_number; }

private:
    const wchar_t* m_name;
    int m_number;
};

} // namespace harness
