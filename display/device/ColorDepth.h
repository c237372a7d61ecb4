#pragma once
// The colour depth of a new device, from the adapter's video memory as WMI reports it.
#include <cstdint>
#include <vector>

// 16 for 1 to 64 MB inclusive; 32 otherwise, also when the memory is unknown (0).
int ChooseColorDepth(int videoMemoryMB);

// The largest memory of the adapters, in whole megabytes. WMI's AdapterRAM is an unsigned
// 32-bit count of bytes: adapters of 2 GB or more, and Wine's "unknown" answer 0xFFFFFFFF,
// count as large adapters, not as none.
int LargestAdapterMemoryMB(const std::vector<uint32_t>& adapterRamBytes);

// Asks WMI (ROOT\CIMV2, Win32_VideoController, AdapterRAM) on the calling thread, initialising
// COM for the duration of the call. 0 when COM or WMI fails.
int QueryVideoMemoryMB();
