/*
 * Prints a fixed notice whenever a typed property is serialized.
 */
#include "reflection/DynamicProperty.h"

#include <cstdio>

void dynamic_property_detail::PrintSerializeWarning()
{
    std::fputs("Warning! Const Property Serialize!\n", stdout);
}
