#pragma once
// The host's reflection: properties, the registries of property types and enumerations, and
// the type records of reflected objects.
#include "Property.h"
#include "PropertyRegistry.h"
#include "TypeInfo.h"
