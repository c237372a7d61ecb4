// The processor description from CPUID. Decoding is kept apart from the instruction, so that
// the record can be built from any source of register values.
#pragma once

#include <cstdint>
#include <functional>

struct CpuidRegisters {
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t ecx = 0;
    uint32_t edx = 0;
};

// Answers one CPUID leaf (the sub-leaf is always 0).
using CpuidSource = std::function<CpuidRegisters(uint32_t leaf)>;

struct CpuFeatures {
    char vendor[32];    // leaf 0: EBX, EDX, ECX
    char brand[64];     // leaves 0x80000002-0x80000004: EAX, EBX, ECX, EDX of each

    // Leaf 1 EAX
    int32_t stepping;
    int32_t model;
    int32_t family;
    int32_t processorType;
    int32_t extendedModel;
    int32_t extendedFamily;
    // Leaf 1 EBX
    int32_t brandIndex;
    int32_t clflushLineSize;    // bytes
    int32_t logicalProcessors;
    int32_t apicId;

    // Leaf 1 ECX
    uint32_t sse3 : 1;              // bit 0
    uint32_t monitorMwait : 1;      // bit 3
    uint32_t cplQualifiedDebugStore : 1;    // bit 4
    uint32_t virtualMachineExtensions : 1;  // bit 5
    uint32_t enhancedSpeedStep : 1; // bit 7
    uint32_t thermalMonitor2 : 1;   // bit 8
    uint32_t ssse3 : 1;             // bit 9
    uint32_t l1ContextId : 1;       // bit 10
    uint32_t cmpxchg16b : 1;        // bit 13
    uint32_t xtprUpdateControl : 1; // bit 14
    uint32_t perfDebugCapability : 1;   // bit 15
    uint32_t sse41 : 1;             // bit 19
    uint32_t sse42 : 1;             // bit 20
    uint32_t popcnt : 1;            // bit 23
    // Leaf 1 EDX
    uint32_t mmx : 1;               // bit 23
    uint32_t sse : 1;               // bit 25
    uint32_t sse2 : 1;              // bit 26
    uint32_t hyperThreading : 1;    // bit 28
    // Leaf 0x80000001 ECX
    uint32_t lahfSahf : 1;          // bit 0
    uint32_t cmpLegacy : 1;         // bit 1
    uint32_t svm : 1;               // bit 2
    uint32_t extApicSpace : 1;      // bit 3
    uint32_t altMovCr8 : 1;         // bit 4
    uint32_t lzcnt : 1;             // bit 5
    uint32_t sse4a : 1;             // bit 6
    uint32_t misalignedSse : 1;     // bit 7
    uint32_t prefetchw : 1;         // bit 8
    uint32_t skinit : 1;            // bit 12
    // Leaf 0x80000001 EDX; bits 18 and 21 are reserved on current processors.
    uint32_t syscall : 1;           // bit 11
    uint32_t pageAttributeTable : 1;    // bit 16
    uint32_t extEdxBit18 : 1;       // bit 18
    uint32_t extEdxBit21 : 1;       // bit 21
    uint32_t mmxExtensions : 1;     // bit 22
    uint32_t rdtscp : 1;            // bit 27
    uint32_t longMode : 1;          // bit 29
    uint32_t threeDNowExtensions : 1;   // bit 30
    uint32_t threeDNow : 1;         // bit 31

    // Leaf 0x80000006 ECX
    int32_t l2LineSize;
    int32_t l2Associativity;
    int32_t l2SizeKb;
    // Leaf 0x80000008 EAX
    int32_t physicalAddressBits;
    int32_t virtualAddressBits;

    uint32_t nestedPaging : 1;      // leaf 0x8000000A EDX bit 0
    uint32_t lbrVirtualization : 1; // leaf 0x8000000A EDX bit 1
    uint32_t fp128 : 1;             // leaf 0x8000001A EAX bit 0
    uint32_t movuOptimization : 1;  // leaf 0x8000001A EAX bit 1
};

// The record for the processor behind cpuid. Leaves 0 and 1 are always asked; of the extended
// leaves only those that fill fields, each only when it is within the highest extended leaf
// reported. Fields of leaves not asked stay zero.
CpuFeatures DecodeCpuFeatures(const CpuidSource& cpuid);

// The CPUID instruction itself.
CpuidRegisters ReadCpuid(uint32_t leaf);

// The record of this processor, built completely on the first call and kept for the process.
const CpuFeatures* GetCpuFeatures();
