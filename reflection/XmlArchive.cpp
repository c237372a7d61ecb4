#include "reflection/XmlArchive.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/TypeInfo.h"
#include "reflection/ArchiveDocument.h"

namespace {

constexpr const char* kObjectElement = "Obj";
constexpr const char* kStructType = "struct";

// Raw blocks are records of the host's objects; anything larger is refused rather than risk
// running out of memory halfway through a text three times its size.
constexpr unsigned kMaxStructBytes = 16u * 1024u * 1024u;

// Takes both letter cases although WriteStruct writes upper case. Any other character gives -1,
// including the terminator, so parsing stops at the end of the text.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The byte whose text starts at p: white space skipped, then one or two hex digits.
bool ParseStructByte(const char* p, unsigned char& out)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        ++p;
    int high = HexDigitValue(p[0]);
    if (high < 0)
        return false;
    // p[0] is a digit here, so p[1] is at worst the terminator and may be read.
    int low = HexDigitValue(p[1]);
    // A lone digit counts as the whole byte: "A " gives 10, while "1F" gives 1 * 16 + 15 = 31.
    out = static_cast<unsigned char>(low < 0 ? high : high * 16 + low);
    return true;
}

// White space as TinyXML's parser counts it (TiXmlBase::IsWhiteSpace).
bool IsBlankText(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)) && c != '\n' && c != '\r')
            return false;
    return true;
}

} // namespace

XmlArchive::XmlArchive(const char* fileName, bool saving, const std::string& encoding)
    : m_strFileName(fileName ? fileName : ""), m_bSaving(saving)
{
    m_nKind = kXmlArchiveKind;
    m_pDocument = new ArchiveDocument(m_strFileName.c_str());
    if (saving)
        m_pDocument->LinkEndChild(new TiXmlDeclaration("1.0", encoding.c_str(), "yes"));
    else
        LoadDocument();
    StartAtDocument();
}

// m_pDocument stays null, which makes Load, Save and the destructor leave the tree and the cursor
// alone. The node must outlive the archive.
XmlArchive::XmlArchive(TiXmlNode* node, bool saving) : m_bSaving(saving)
{
    m_nKind = kXmlArchiveKind;
    m_pCurrent = node;
}

XmlArchive::XmlArchive(bool saving) : m_strFileName(kDefaultFileName), m_bSaving(saving)
{
    m_nKind = kXmlArchiveKind;
    m_pDocument = new ArchiveDocument(m_strFileName.c_str());
    if (saving) {
        StartAtDocument();
    } else {
        LoadDocument();
        StartAtFirstElement();
    }
}

XmlArchive::~XmlArchive()
{
    if (m_pDocument && m_bSaving)
        SaveDocument();
    delete m_pDocument;
}

// TinyXML's save, into a file opened as bytes: in a text-mode file every line feed of a value
// kept in a CDATA section would come back through the host's file system as CR LF.
void XmlArchive::SaveDocument()
{
    if (std::FILE* file = std::fopen(m_strFileName.c_str(), "wb")) {
        m_pDocument->SaveFile(file);
        std::fclose(file);
    }
}

void XmlArchive::LoadDocument()
{
    // A file that cannot be read leaves the document empty rather than holding the old tree.
    // Every constructor that makes a document makes an ArchiveDocument.
    m_pDocument->Clear();
    static_cast<ArchiveDocument*>(m_pDocument)->LoadArchiveFile(m_strFileName.c_str());
}

void XmlArchive::StartAtDocument() { m_pCurrent = m_pDocument; }

void XmlArchive::StartAtFirstElement() { m_pCurrent = m_pDocument->FirstChildElement(); }

void XmlArchive::Load()
{
    if (!m_pDocument)
        return;
    LoadDocument();
    if (m_strFileName == kDefaultFileName)
        StartAtFirstElement();
    else
        StartAtDocument();
}

void XmlArchive::Save()
{
    if (m_pDocument)
        SaveDocument();
}

void XmlArchive::WriteObject(BaseObject* object, const char* name)
{
    if (!object || !name || !m_pCurrent)
        return;
    // Kept on the stack, so objects written from within Serialize nest to any depth and each call
    // returns the cursor to its own parent.
    TiXmlNode* parent = m_pCurrent;
    TiXmlElement* element = new TiXmlElement(kObjectElement);
    element->SetAttribute("Name", name);
    parent->LinkEndChild(element);
    // Must precede WriteTypeName and Serialize, which both write to the current node.
    m_pCurrent = element;
    WriteTypeName(object);
    ++m_nObjectCount;
    object->Serialize(this);
    m_pCurrent = parent;
}

void XmlArchive::WriteTypeName(BaseObject* object)
{
    // ToElement gives null when the cursor is the document itself, which cannot carry attributes.
    TiXmlElement* element = m_pCurrent ? m_pCurrent->ToElement() : nullptr;
    if (!element)
        return;
    const TypeInfo* type = object ? object->m_pTypeInfo : nullptr;
    // An object without type information gets an empty name, which ReadTypeName answers with null.
    element->SetAttribute("TypeName", type ? type->m_strName.c_str() : "");
}

TypeInfo* XmlArchive::ReadTypeName()
{
    TiXmlElement* element = m_pCurrent ? m_pCurrent->ToElement() : nullptr;
    const char* name = element ? element->Attribute("TypeName") : nullptr;
    if (!name || !*name)
        return nullptr;
    return GetTypeInfoManager().FindByName(name);
}

// True means another object follows and the cursor stands on it. With three objects, a call with
// enterFirst and then two without return true, true, false, and the last puts the cursor back on
// the parent. False can thus come with an object or without one, and out is untouched when no type
// is found, so callers should set it to null first.
bool XmlArchive::ReadObject(BaseObject** out, bool enterFirst)
{
    if (!m_pCurrent)
        return false;
    if (enterFirst) {
        TiXmlElement* first = m_pCurrent->FirstChildElement(kObjectElement);
        if (!first)
            return false;
        m_pCurrent = first;
    }
    // Remembered because Serialize may move the cursor; the next sibling is sought from this
    // element whatever the object did.
    TiXmlNode* element = m_pCurrent;
    // An element of unknown type is skipped, and the walk still goes on to its siblings.
    if (TypeInfo* type = ReadTypeName()) {
        BaseObject* object = type->CreateInstance();
        *out = object;
        if (object)
            object->Serialize(this);
    }
    if (TiXmlElement* next = element->NextSiblingElement(kObjectElement)) {
        m_pCurrent = next;
        return true;
    }
    m_pCurrent = element->Parent();
    return false;
}

void XmlArchive::WriteStruct(const void* source, unsigned count, const char* name)
{
    if (!name || !m_pCurrent || count > kMaxStructBytes)
        return;
    const unsigned char* bytes = static_cast<const unsigned char*>(source);
    std::string text;
    // Each byte takes three characters, so the text grows without reallocating.
    text.reserve(3 * static_cast<size_t>(count));
    for (unsigned i = 0; i < count; ++i) {
        char digits[4];
        // Four chars hold the space, two digits and the terminator: the bytes 10 and 255 become "
        // 0A FF".
        std::snprintf(digits, sizeof digits, " %02X", bytes[i]);
        text += digits;
    }
    AppendValue(name, kStructType, text);
}

void XmlArchive::ReadStruct(void* destination, unsigned count, const char* name)
{
    const char* text = ValueTextOf(name, kStructType);
    if (!text || count > kMaxStructBytes)
        return;
    // Two digits per byte and a space between bytes; the writer's leading space may be gone
    // after a save and load, so byte i is found at offset 3 * i either way.
    size_t length = std::strlen(text);
    // The shortest valid text lacks the leading space: two bytes as "0A FF" are 5 characters, 3 *
    // 2 - 1.
    if (count > 0 && length < 3 * static_cast<size_t>(count) - 1)
        return;
    // Bytes are collected here first, so a bad digit halfway leaves the destination unchanged.
    std::vector<unsigned char> bytes(count);
    for (unsigned i = 0; i < count; ++i)
        if (!ParseStructByte(text + 3 * static_cast<size_t>(i), bytes[i]))
            return;
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count > 0)
        std::memcpy(destination, bytes.data(), count);
}

void XmlArchive::AppendValue(const char* name, const char* type, const std::string& text)
{
    if (!name || !m_pCurrent)
        return;
    TiXmlElement* element = new TiXmlElement(name);
    element->SetAttribute("Type", type);
    TiXmlText* textNode = new TiXmlText(text.c_str());
    // TinyXML's parser drops a text that is nothing but white space; a CDATA section it keeps.
    textNode->SetCDATA(IsBlankText(text));
    element->LinkEndChild(textNode);
    m_pCurrent->LinkEndChild(element);
}

TiXmlElement* XmlArchive::FindValueElement(const char* name, const char* type)
{
    if (!name || !m_pCurrent)
        return nullptr;
    TiXmlElement* element = m_pCurrent->FirstChildElement(name);
    if (!element || !type)
        return element;
    const char* actual = element->Attribute("Type");
    // Only the first element of that name is tested; when its Type differs, later ones are not
    // tried.
    return actual && std::strcmp(actual, type) == 0 ? element : nullptr;
}

const char* XmlArchive::ValueTextOf(const char* name, const char* type)
{
    TiXmlElement* element = FindValueElement(name, type);
    return element ? element->GetText() : nullptr;
}

void XmlArchive::WriteBool(const bool& value, const char* name)
{
    AppendValue(name, "bool", ValueText(value));
}

void XmlArchive::WriteString(const std::string& value, const char* name)
{
    // The readers of strings, wide strings and boxes compare this word exactly, so changing it on
    // one side makes saved values unreadable.
    AppendValue(name, "string", ValueText(value));
}

void XmlArchive::WriteWString(const std::wstring& value, const char* name)
{
    AppendValue(name, "wstring", ValueText(value));
}

void XmlArchive::WriteAabb(const Aabb& value, const char* name)
{
    AppendValue(name, "aabb", ValueText(value));
}

void XmlArchive::ReadBool(bool* value, const char* name)
{
    // Any Type is accepted. A missing element keeps the old value, but text without a number sets
    // it to false.
    if (const char* text = ValueTextOf(name, nullptr))
        ParseValueText(text, *value);
}

void XmlArchive::ReadString(std::string& value, const char* name)
{
    if (const char* text = ValueTextOf(name, "string"))
        ParseValueText(text, value);
}

void XmlArchive::ReadWString(std::wstring& value, const char* name)
{
    if (const char* text = ValueTextOf(name, "wstring"))
        ParseValueText(text, value);
}

void XmlArchive::ReadAabb(Aabb* value, const char* name)
{
    if (const char* text = ValueTextOf(name, "aabb"))
        ParseValueText(text, *value);
}
