#include "reflection/TypeIds.h"

namespace {

// Constant-initialised, so it holds 0x400 before any registrar of the start-up runs.
int g_nextEnumTypeId = kFirstEnumTypeId;

} // namespace

int NextEnumTypeId() { return g_nextEnumTypeId++; }
int PeekNextEnumTypeId() { return g_nextEnumTypeId; }
