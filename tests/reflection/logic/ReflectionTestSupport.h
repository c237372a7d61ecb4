#pragma once
// Helpers shared by the reflection tests: owned properties, printed XML, scratch files.
#include <tinyxml.h>

#include <windows.h>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>

#include "reflection/DynamicProperty.h"

namespace reflection_test {

template <class T>
using PropertyPtr = std::unique_ptr<DynamicProperty<T>>;

template <class T>
PropertyPtr<T> MakeProperty()
{
    return PropertyPtr<T>(static_cast<DynamicProperty<T>*>(CreateDynamicProperty<T>()));
}

// Sets a property's value in the form SetValue receives it (host/Property.h).
template <class T>
bool Assign(IProperty& property, const T& value)
{
    if constexpr (std::is_class<T>::value)
        return property.SetValue(nullptr, value);
    else if constexpr (std::is_floating_point<T>::value)
        return property.SetValue(nullptr, static_cast<double>(value));
    else if constexpr (sizeof(T) == 8)
        return property.SetValue(nullptr, value);
    else
        return property.SetValue(nullptr, static_cast<int>(value));
}

template <class T>
PropertyPtr<T> MakeProperty(const T& value)
{
    PropertyPtr<T> property = MakeProperty<T>();
    Assign(*property, value);
    return property;
}

// The node as TinyXML writes it, on one line.
inline std::string Printed(const TiXmlNode* node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node->Accept(&printer);
    return printer.CStr();
}

// A file in the working folder, removed when the test ends.
class ScratchFile {
public:
    explicit ScratchFile(const char* name) : m_name(name) { std::remove(name); }
    ~ScratchFile() { std::remove(m_name.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const char* Name() const { return m_name.c_str(); }
    void Write(const std::string& text) const
    {
        if (std::FILE* f = std::fopen(m_name.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
    std::string Read() const
    {
        std::string text;
        if (std::FILE* f = std::fopen(m_name.c_str(), "rb")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                text.append(buffer, n);
            std::fclose(f);
        }
        return text;
    }

private:
    std::string m_name;
};

} // namespace reflection_test
