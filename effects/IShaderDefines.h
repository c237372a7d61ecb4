#pragma once
// A set of named integer preprocessor defines whose current values pack into one 32-bit variant
// key; a shader keeps one compiled variant per key. Host and game modules call it by slot, so
// the order of the operations is fixed. There is no virtual destructor: the owner deletes the
// set through its concrete type.

// Indices of the well-known defines, for SetWellKnownValue.
enum EWellKnownDefine {
    eWellKnownBlendMode = 0,  // "BLENDMODE", set by the sprite batcher from each draw
    eWellKnownDefineCount
};

class IShaderDefines {
public:
    virtual void SetFromKey(const unsigned* key) = 0;                    // slot 0
    virtual unsigned GetKey() = 0;                                       // slot 1
    virtual int GetCount() = 0;                                          // slot 2
    virtual int Find(const wchar_t* name) = 0;                           // slot 3: -1 if absent
    virtual const wchar_t* GetName(int index) = 0;                       // slot 4
    virtual void GetRange(int index, int* min, int* max) = 0;            // slot 5
    virtual int GetValue(int index) = 0;                                 // slot 6
    virtual void SetWellKnownValue(int wellKnown, int value) = 0;        // slot 7
    virtual void SetValue(int index, int value) = 0;                     // slot 8
    virtual void ResetValues() = 0;                                      // slot 9

protected:
    ~IShaderDefines() = default;
};
