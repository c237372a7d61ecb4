// The stand-in common library's property-type factory and enumeration registry. It offers their
// accessors only: what goes into them, the records and items included, is built by the code of
// whoever adds it (host/PropertyRegistry.h). Tests read both maps directly.
#include "../../../host/PropertyRegistry.h"

DynamicPropertyFactory& GetDynamicPropertyFactory()
{
    // Built on first use, so registrations made during static initialisation find it ready.
    static DynamicPropertyFactory factory;
    return factory;
}

GlobalEnumInfoMap& GetGlobalEnumInfoMap()
{
    static GlobalEnumInfoMap map;
    return map;
}
