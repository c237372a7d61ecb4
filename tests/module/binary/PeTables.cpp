#include "PeTables.h"

#include <windows.h>
#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace binary_test {

namespace {

class Image {
public:
    explicit Image(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    template <class T>
    const T* At(size_t offset) const
    {
        if (offset > m_bytes.size() || m_bytes.size() - offset < sizeof(T))
            return nullptr;
        return reinterpret_cast<const T*>(m_bytes.data() + offset);
    }

    bool ReadHeaders()
    {
        const auto* dos = At<IMAGE_DOS_HEADER>(0);
        if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE)
            return false;
        m_nt = At<IMAGE_NT_HEADERS32>(static_cast<size_t>(dos->e_lfanew));
        if (!m_nt || m_nt->Signature != IMAGE_NT_SIGNATURE ||
            m_nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC)
            return false;
        size_t sections = static_cast<size_t>(dos->e_lfanew) + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                          m_nt->FileHeader.SizeOfOptionalHeader;
        for (unsigned i = 0; i < m_nt->FileHeader.NumberOfSections; ++i) {
            const auto* section = At<IMAGE_SECTION_HEADER>(sections + i * sizeof(IMAGE_SECTION_HEADER));
            if (!section)
                return false;
            m_sections.push_back(*section);
        }
        return true;
    }

    const IMAGE_DATA_DIRECTORY& Directory(int index) const
    {
        return m_nt->OptionalHeader.DataDirectory[index];
    }

    // The file offset of a relative virtual address, or 0 when no section holds it.
    size_t OffsetOf(DWORD rva) const
    {
        for (const auto& s : m_sections) {
            DWORD size = std::max(s.Misc.VirtualSize, s.SizeOfRawData);
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + size)
                return rva - s.VirtualAddress + s.PointerToRawData;
        }
        return 0;
    }

    std::string StringAt(DWORD rva) const
    {
        size_t offset = OffsetOf(rva);
        std::string text;
        while (offset && offset < m_bytes.size() && m_bytes[offset])
            text += m_bytes[offset++];
        return text;
    }

private:
    std::vector<char> m_bytes;
    const IMAGE_NT_HEADERS32* m_nt = nullptr;
    std::vector<IMAGE_SECTION_HEADER> m_sections;
};

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ReadExports(const Image& image, PeTables& tables)
{
    const IMAGE_DATA_DIRECTORY& directory = image.Directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (directory.VirtualAddress == 0 || directory.Size == 0)
        return true;
    const auto* exports = image.At<IMAGE_EXPORT_DIRECTORY>(image.OffsetOf(directory.VirtualAddress));
    if (!exports)
        return false;
    tables.exportedFunctions = static_cast<int>(exports->NumberOfFunctions);
    size_t names = image.OffsetOf(exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        const DWORD* name = image.At<DWORD>(names + i * sizeof(DWORD));
        if (!names || !name)
            return false;
        tables.exportedNames.push_back(image.StringAt(*name));
    }
    return true;
}

bool ReadImports(const Image& image, PeTables& tables)
{
    const IMAGE_DATA_DIRECTORY& directory = image.Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (directory.VirtualAddress == 0)
        return true;
    size_t offset = image.OffsetOf(directory.VirtualAddress);
    for (;; offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto* descriptor = image.At<IMAGE_IMPORT_DESCRIPTOR>(offset);
        if (!offset || !descriptor)
            return false;
        if (descriptor->Name == 0)
            return true;
        std::vector<std::string>& names = tables.imports[Lower(image.StringAt(descriptor->Name))];
        DWORD thunks = descriptor->OriginalFirstThunk ? descriptor->OriginalFirstThunk
                                                      : descriptor->FirstThunk;
        for (size_t t = image.OffsetOf(thunks);; t += sizeof(DWORD)) {
            const DWORD* thunk = image.At<DWORD>(t);
            if (!t || !thunk)
                return false;
            if (*thunk == 0)
                break;
            if (*thunk & IMAGE_ORDINAL_FLAG32)
                names.push_back("#" + std::to_string(*thunk & 0xFFFF));
            else
                names.push_back(image.StringAt(*thunk + sizeof(WORD)));  // past the hint
        }
    }
}

} // namespace

PeTables ReadPeTables(const std::string& path)
{
    PeTables tables;
    Image image(path);
    tables.read = image.ReadHeaders() && ReadExports(image, tables) && ReadImports(image, tables);
    return tables;
}

std::string QualifiedName(const std::string& symbol)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : symbol;
    std::free(demangled);
    std::string::size_type parameters = name.find('(');
    if (parameters != std::string::npos)
        name.erase(parameters);
    for (std::string::size_type tag; (tag = name.find("[abi:")) != std::string::npos;)
        name.erase(tag, name.find(']', tag) + 1 - tag);
    return name;
}

} // namespace binary_test
