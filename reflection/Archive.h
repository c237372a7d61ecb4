#pragma once
// The archive through which the host writes a tree of reflected objects and their values and
// reads it back. The host creates archives and calls them by slot, so the order of the virtual
// operations is fixed; the property code reads m_nKind (and, for XML archives, the current
// node) directly.
class BaseObject;
class TypeInfo;

constexpr int kXmlArchiveKind = 2;

class Archive {
public:
    Archive() = default;
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    virtual ~Archive() {}                                                             // slot 0
    virtual void WriteObject(BaseObject* object, const char* name) = 0;              // slot 1
    // out must not be null.
    virtual bool ReadObject(BaseObject** out, bool enterFirst) = 0;                  // slot 2
    virtual void WriteTypeName(BaseObject* object) = 0;                              // slot 3
    virtual TypeInfo* ReadTypeName() = 0;                                            // slot 4
    virtual void ReadStruct(void* destination, unsigned count, const char* name) = 0;  // slot 5
    virtual void WriteStruct(const void* source, unsigned count, const char* name) = 0;  // slot 6
    virtual void Load() {}                                                           // slot 7
    virtual void Save() {}                                                           // slot 8
    virtual int GetAuxValue() = 0;                                                   // slot 9
    virtual bool IsLoading() = 0;                                                    // slot 10
    virtual bool IsSaving() = 0;                                                     // slot 11

    // Route one value by the archive's kind: an XML archive writes or reads it as a value
    // element (ArchiveRouting.h); any other kind does nothing.
    template <class T>
    void Write(const T& value, const char* name);
    template <class T>
    void Read(T* value, const char* name);

    int m_nKind = 0;
};
