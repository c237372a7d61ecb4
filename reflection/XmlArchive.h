#pragma once
// The archive over a TinyXML document. Objects are "Obj" elements with the attributes Name and
// TypeName whose children are what the object's Serialize wrote; a value is an element named
// after it with the attribute Type and one text child; a block of raw bytes is an element of
// Type "struct" whose text gives every byte as a space and two upper-case hex digits.
//
// The host owns the archive; the property code reads m_nKind and m_pCurrent directly and adds
// nodes to the tree, which owns them from then on.
#include <tinyxml.h>

#include <map>
#include <string>
#include <vector>

#include "math/Aabb.h"
#include "reflection/Archive.h"
#include "reflection/TypeIds.h"
#include "reflection/ValueText.h"

class XmlArchive : public Archive {
public:
    // Held for the host; nothing reads or fills it.
    struct ObjectTable {
        std::map<const void*, int> indexByObject;
        std::vector<const void*> objects;
    };

    static constexpr const char* kDefaultFileName = "XMLSerialize.xml";

    // Over the file fileName. Loading reads it now, through the host's file system when that is
    // in use; a missing or broken file leaves an empty document. Saving starts the document with
    // a declaration of version "1.0", that encoding and standalone "yes", and writes the file
    // when the archive is destroyed.
    XmlArchive(const char* fileName, bool saving, const std::string& encoding);
    // Below an existing node of another tree: no document, no file.
    XmlArchive(TiXmlNode* node, bool saving);
    // Over "XMLSerialize.xml", without a declaration; loading starts at its first top-level
    // element.
    explicit XmlArchive(bool saving);
    ~XmlArchive() override;

    void WriteObject(BaseObject* object, const char* name) override;
    bool ReadObject(BaseObject** out, bool enterFirst) override;
    void WriteTypeName(BaseObject* object) override;
    TypeInfo* ReadTypeName() override;
    void ReadStruct(void* destination, unsigned count, const char* name) override;
    void WriteStruct(const void* source, unsigned count, const char* name) override;
    // Reads the file again into an emptied document; the current node goes back to the start:
    // the first top-level element for the default file, the document for any other.
    void Load() override;
    void Save() override;
    int GetAuxValue() override { return m_nAuxValue; }
    bool IsLoading() override { return !m_bSaving; }
    bool IsSaving() override { return m_bSaving; }

    const char* GetFileName() const { return m_strFileName.c_str(); }

    // Value elements. Nothing is written or read without a name or a current node. The generic
    // members take Type from TypeNameOf<T>; the typed ones write their own words "bool",
    // "string", "wstring" and "aabb", and the string and box readers accept only those.
    template <class T>
    void Write(const T& value, const char* name)
    {
        AppendValue(name, TypeNameOf<T>().c_str(), ValueText(value));
    }
    void WriteBool(const bool& value, const char* name);
    void WriteString(const std::string& value, const char* name);
    void WriteWString(const std::wstring& value, const char* name);
    void WriteAabb(const Aabb& value, const char* name);

    // The first element under the current node with the name, whatever its Type; a value that
    // the text does not hold stays as it was.
    template <class T>
    void Read(T* value, const char* name)
    {
        const char* text = ValueTextOf(name, nullptr);
        T parsed = *value;
        if (text && ParseValueText(text, parsed))
            *value = parsed;
    }
    void ReadBool(bool* value, const char* name);
    // An element without text leaves the string as it was.
    void ReadString(std::string& value, const char* name);
    void ReadWString(std::wstring& value, const char* name);
    void ReadAabb(Aabb* value, const char* name);

    // The writer and reader of each type: the typed ones where a type has them.
    template <class T>
    void WriteValue(const T& value, const char* name) { Write(value, name); }
    void WriteValue(const bool& value, const char* name) { WriteBool(value, name); }
    void WriteValue(const std::string& value, const char* name) { WriteString(value, name); }
    void WriteValue(const std::wstring& value, const char* name) { WriteWString(value, name); }
    void WriteValue(const Aabb& value, const char* name) { WriteAabb(value, name); }

    template <class T>
    void ReadValue(T* value, const char* name) { Read(value, name); }
    void ReadValue(bool* value, const char* name) { ReadBool(value, name); }
    void ReadValue(std::string* value, const char* name) { ReadString(*value, name); }
    void ReadValue(std::wstring* value, const char* name) { ReadWString(*value, name); }
    void ReadValue(Aabb* value, const char* name) { ReadAabb(value, name); }

    std::string m_strFileName;
    bool m_bSaving;
    int m_nObjectCount = 0;
    TiXmlDocument* m_pDocument = nullptr;
    TiXmlNode* m_pCurrent = nullptr;
    int m_nAuxValue = 0;
    ObjectTable m_ObjectTable;

private:
    void LoadDocument();
    void SaveDocument();
    // The document, or its first top-level element (none in an empty document).
    void StartAtDocument();
    void StartAtFirstElement();

    void AppendValue(const char* name, const char* type, const std::string& text);
    // The first element under the current node with the name (and, when type is given, that
    // Type), or null.
    TiXmlElement* FindValueElement(const char* name, const char* type);
    // Its text, or null when there is no such element or it has no text.
    const char* ValueTextOf(const char* name, const char* type);
};
