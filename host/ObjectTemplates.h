#pragma once
// The framework's templates that every engine module compiles in: TObject implements the
// identity operations of IObject, TModule adds the module number, TObjectCreator registers a
// creator with the host's object factory for as long as it lives.
#include <string>
#include "GameContext.h"
#include "MemoryObject.h"

template <class C, class I>
class TObject : public I, public Tav::MemoryObject {
public:
    ~TObject() override {}

    const wchar_t* GetClassName() override { return s_strClassKey.c_str(); }
    int GetId() override { return m_nId; }
    int SetId(int id) override { return m_nId = id; }
    bool Init() override { return true; }
    void Shutdown() override {}
    int SetFlags(int flags) override { return m_nFlags = flags; }
    int GetFlags() override { return m_nFlags; }

    static std::wstring s_strClassKey;

protected:
    int m_nId = 0;
    int m_nFlags = 0;
};

template <class C, class I>
class TModule : public TObject<C, I> {
public:
    bool Init() override { return true; }
    int GetModuleType() override { return s_nModuleType; }

    static const int s_nModuleType;
};

template <class C>
class TObjectCreator : public IObjectCreator {
public:
    explicit TObjectCreator(const wchar_t* key)
    {
        IObjectFactory* factory = CGameContext::ObjectFactory();
        if (factory && key) {
            m_strKey = key;
            factory->RegisterCreator(m_strKey.c_str(), this);
        }
    }
    ~TObjectCreator() override
    {
        if (IObjectFactory* factory = CGameContext::ObjectFactory())
            factory->UnregisterCreator(m_strKey.c_str());
    }
    TObjectCreator(const TObjectCreator&) = delete;
    TObjectCreator& operator=(const TObjectCreator&) = delete;

    IObject* Create() override { return new C(); }
    void Destroy(IObject* object) override { delete object; }

    const std::wstring& GetKey() const { return m_strKey; }

private:
    std::wstring m_strKey;
};

// Registers a module number with the game or the engine module manager; unregisters nothing.
class ModuleRegistrar {
public:
    ModuleRegistrar(bool gameModule, int moduleId, const wchar_t* key)
    {
        IModuleManager* manager =
            gameModule ? CGameContext::GameModuleManager() : CGameContext::EnginModuleManager();
        if (manager)
            manager->RegisterModule(moduleId, key);
    }
};
