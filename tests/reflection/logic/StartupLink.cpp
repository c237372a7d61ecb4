// The registrars live in the module's start-up unit, which nothing else in this executable
// refers to. Referring to one of its functions links that unit in, so the start-up table runs
// at load as it does in the DLL, and the enumeration ids come out in registration order.
#include "module/HashKey.h"

const CHashCryptTable& (*volatile g_linkStartupUnit)() = &HashCryptTable;
