#pragma once
// The export and import tables of a built DLL, read from its file: what the library offers by
// name, and what it takes from each library it imports.
#include <map>
#include <string>
#include <vector>

namespace binary_test {

struct PeTables {
    bool read = false;            // the file is a 32-bit PE image whose tables could be read
    int exportedFunctions = 0;    // entries of the export address table
    std::vector<std::string> exportedNames;
    // Imported names by library (lower case); ordinals as "#n".
    std::map<std::string, std::vector<std::string>> imports;
};

PeTables ReadPeTables(const std::string& path);

// The demangled name without its parameter list and ABI tags: "CGameContext::Instance".
std::string QualifiedName(const std::string& symbol);

} // namespace binary_test
