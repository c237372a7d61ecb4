#pragma once
// The host's property interface. The host holds properties through IProperty and calls every
// operation by position, so the declaration order, the argument lists and the result widths
// below are fixed, and so are the fields and their order. There is no virtual destructor:
// slot 0 is GetTypeId, and nothing destroys a property through this interface.
//
// GetValue and SetValue take the owner object and then exactly one variable argument:
//   GetValue: a T* that receives the value in its own width (a bool property writes one byte,
//             a float property four); class values are assigned to the constructed T it
//             points at.
//   SetValue: the value in its promoted form: bool, char, short and their unsigned variants as
//             int; int, unsigned int, DWORD and enumerations as a 32-bit integer; float and
//             double as double; 64-bit integers as 8 bytes; Vector2, Vector3, Aabb,
//             std::string and std::wstring as whole objects by value.
// Every caller (module, host and tests) passes values in exactly these forms. Module and host
// are built by one toolchain, so both sides agree on how a class object travels through `...`.
#include <string>

class Archive;

class IProperty {
public:
    virtual int GetTypeId() = 0;                                                  // slot 0
    virtual std::string GetTypeName() = 0;                                        // slot 1
    virtual std::string GetName() = 0;                                            // slot 2
    virtual std::string GetValueTypeName() = 0;                                   // slot 3
    virtual int GetValueSize() = 0;                                               // slot 4
    virtual int IsReadOnly() = 0;                                                 // slot 5
    virtual int IsValid() = 0;                                                    // slot 6
    virtual bool GetValue(void* owner, ...) = 0;                                  // slot 7
    virtual bool CopyValueFrom(void* owner, void* sourceOwner, IProperty* source) = 0;  // slot 8
    virtual bool SetValue(void* owner, ...) = 0;                                  // slot 9
    virtual void EmptyHook(int a, int b) = 0;                                     // slot 10
    virtual int GetIntA() { return m_nIntA; }                                     // slot 11
    virtual int SetIntA(int value) { return m_nIntA = value; }                    // slot 12
    virtual int GetIntB() { return m_nIntB; }                                     // slot 13
    virtual int SetIntB(int value) { return m_nIntB = value; }                    // slot 14

    std::string m_strName;
    int m_nIntA = 0;
    int m_nIntB = 0;
};

class IDynamicProperty : public IProperty {
public:
    virtual void Serialize(Archive* archive, const std::string& name) = 0;        // slot 15
};

// A factory entry: makes a new property, or gives null when there is no memory.
typedef IDynamicProperty* (*DynamicPropertyCreator)();
