#include "XmlAttributes.h"

#include <tinyxml.h>

#include <cstdlib>

#include "module/TextConversion.h"

std::wstring WideAttribute(const TiXmlElement* element, const char* name)
{
    const wchar_t* text = Utf8ToWide(element->Attribute(name));
    return text ? std::wstring(text) : std::wstring();
}

// TinyXML's own typed readers keep the old value for text that is not a number; the files
// expect such text to read 0, as atoi and atof read it.
int IntAttribute(const TiXmlElement* element, const char* name, int absent)
{
    const char* text = element->Attribute(name);
    return text ? std::atoi(text) : absent;
}

void ReadDoubleAttribute(const TiXmlElement* element, const char* name, double& value)
{
    if (const char* text = element->Attribute(name))
        value = std::atof(text);
}

void ReadFloatAttribute(const TiXmlElement* element, const char* name, float& value)
{
    if (const char* text = element->Attribute(name))
        value = static_cast<float>(std::atof(text));
}

void ReadBoolAttribute(const TiXmlElement* element, const char* name, bool& value)
{
    if (const char* text = element->Attribute(name))
        value = std::atoi(text) != 0;
}
