#pragma once
// Blocks allocated with operator new in this executable (the module's code linked into it
// included) and not yet deleted.
namespace allocations {
long Live();
}
