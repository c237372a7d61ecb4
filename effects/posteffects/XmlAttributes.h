#pragma once
// Attributes of the effect files' elements, read the way the files expect: text as UTF-8
// converted to a wide string, numbers as TinyXML reads them (decimal text; text that is not a
// number reads 0).
#include <string>

class TiXmlElement;

// Absent, or too long to convert, gives an empty string.
std::wstring WideAttribute(const TiXmlElement* element, const char* name);
// Absent gives `absent`.
int IntAttribute(const TiXmlElement* element, const char* name, int absent);
// Present-only readers: an absent attribute leaves `value` as it is.
void ReadDoubleAttribute(const TiXmlElement* element, const char* name, double& value);
void ReadFloatAttribute(const TiXmlElement* element, const char* name, float& value);
void ReadBoolAttribute(const TiXmlElement* element, const char* name, bool& value);
