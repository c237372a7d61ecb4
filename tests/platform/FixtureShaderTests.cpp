// Every shader program that the tests and the demo bring ("Shaders" beside the executables)
// must compile on this platform's compiler before any test of the module can mean anything: a
// compiler gap shows here once, by file name. "*_vs.hlsl" files are vertex shaders (vs_3_0),
// "*_ps.hlsl" pixel shaders (ps_3_0); includes are found in the top "Shaders" folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <d3dx9.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string ShaderFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of("\\/") + 1) + "Shaders\\";
}

bool ReadFile(const std::string& path, std::string* text)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[4096];
    size_t n;
    text->clear();
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text->append(buffer, n);
    std::fclose(file);
    return true;
}

class TopFolderIncludes : public ID3DXInclude {
public:
    STDMETHOD(Open)(D3DXINCLUDE_TYPE, const char* name, const void*, const void** data,
                    UINT* bytes) override
    {
        std::string text;
        if (!ReadFile(ShaderFolder() + name, &text))
            return E_FAIL;
        char* copy = static_cast<char*>(std::malloc(text.size() + 1));
        text.copy(copy, text.size());
        copy[text.size()] = '\0';
        *data = copy;
        *bytes = static_cast<UINT>(text.size());
        return S_OK;
    }
    STDMETHOD(Close)(const void* data) override
    {
        std::free(const_cast<void*>(data));
        return S_OK;
    }
};

// Paths below the shader folder of every file named *.hlsl, sub-folders included.
void FindShaders(const std::string& relative, std::vector<std::string>* out)
{
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((ShaderFolder() + relative + "*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = entry.cFileName;
        if (name == "." || name == "..")
            continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            FindShaders(relative + name + "\\", out);
        else if (name.size() > 5 && name.compare(name.size() - 5, 5, ".hlsl") == 0)
            out->push_back(relative + name);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
}

const char* ProfileOf(const std::string& file)
{
    auto endsWith = [&](const char* tail) {
        const std::string t = tail;
        return file.size() >= t.size() && file.compare(file.size() - t.size(), t.size(), t) == 0;
    };
    if (endsWith("_vs.hlsl"))
        return "vs_3_0";
    if (endsWith("_ps.hlsl"))
        return "ps_3_0";
    return nullptr;
}

} // namespace

TEST(FixtureShaders, EveryOneCompilesWithoutDefines)
{
    std::vector<std::string> files;
    FindShaders("", &files);
    ASSERT_FALSE(files.empty()) << "no shader fixtures in " << ShaderFolder();
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const char* profile = ProfileOf(file);
        ASSERT_NE(nullptr, profile) << "a fixture shader is named *_vs.hlsl or *_ps.hlsl";
        std::string source;
        ASSERT_TRUE(ReadFile(ShaderFolder() + file, &source));
        TopFolderIncludes includes;
        ID3DXBuffer* code = nullptr;
        ID3DXBuffer* errors = nullptr;
        HRESULT hr = D3DXCompileShader(source.data(), static_cast<UINT>(source.size()), nullptr,
                                       &includes, "main", profile, 0, &code, &errors, nullptr);
        EXPECT_EQ(S_OK, hr) << (errors ? static_cast<const char*>(errors->GetBufferPointer())
                                       : "(no messages)");
        EXPECT_NE(nullptr, code);
        if (code)
            code->Release();
        if (errors)
            errors->Release();
    }
}
