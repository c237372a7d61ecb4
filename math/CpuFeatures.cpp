/*
 * Turns raw CPUID register values into one flat record of numbers and flags. DecodeCpuFeatures
 * zeroes the record, reads the vendor text and leaf 1, then asks for the highest extended leaf,
 * which bounds the later queries. The decoders cut bit fields out of the values they are given;
 * ReadCpuid executes the instruction, and GetCpuFeatures joins the two and keeps a single result.
 */
#include "math/CpuFeatures.h"

#include <cpuid.h>
#include <cstring>

namespace {

const uint32_t kExtendedBase = 0x80000000u;

// first must be below 32. A count of 32 is handled apart because shifting a 32-bit value by 32 is
// undefined. Bits(0x000106A5, 4, 4) shifts to 0x106A, masks with 15 and gives 10.
uint32_t Bits(uint32_t value, int first, int count)
{
    return (value >> first) & ((count >= 32) ? 0xFFFFFFFFu : ((1u << count) - 1u));
}

uint32_t Bit(uint32_t value, int bit) { return (value >> bit) & 1u; }

// On x86 the lowest byte lands first in memory, the order in which CPUID packs its text. No
// terminator is written.
void CopyRegister(char* out, uint32_t value) { std::memcpy(out, &value, 4); }

void DecodeSignature(const CpuidRegisters& leaf1, CpuFeatures& f)
{
    // Family and model stay raw, not merged with the extended fields: 0x000106A5 gives stepping 5,
    // model 10, family 6 and extended model 1.
    f.stepping = Bits(leaf1.eax, 0, 4);
    f.model = Bits(leaf1.eax, 4, 4);
    f.family = Bits(leaf1.eax, 8, 4);
    f.processorType = Bits(leaf1.eax, 12, 2);
    f.extendedModel = Bits(leaf1.eax, 16, 4);
    f.extendedFamily = Bits(leaf1.eax, 20, 8);
    f.brandIndex = Bits(leaf1.ebx, 0, 8);
    // The field counts units of 8 bytes, so a raw 8 becomes 64.
    f.clflushLineSize = Bits(leaf1.ebx, 8, 8) * 8;
    f.logicalProcessors = Bits(leaf1.ebx, 16, 8);
    f.apicId = Bits(leaf1.ebx, 24, 8);

    const uint32_t c = leaf1.ecx;
    f.sse3 = Bit(c, 0);
    f.monitorMwait = Bit(c, 3);
    f.cplQualifiedDebugStore = Bit(c, 4);
    f.virtualMachineExtensions = Bit(c, 5);
    f.enhancedSpeedStep = Bit(c, 7);
    f.thermalMonitor2 = Bit(c, 8);
    f.ssse3 = Bit(c, 9);
    f.l1ContextId = Bit(c, 10);
    f.cmpxchg16b = Bit(c, 13);
    f.xtprUpdateControl = Bit(c, 14);
    f.perfDebugCapability = Bit(c, 15);
    f.sse41 = Bit(c, 19);
    f.sse42 = Bit(c, 20);
    f.popcnt = Bit(c, 23);

    const uint32_t d = leaf1.edx;
    f.mmx = Bit(d, 23);
    f.sse = Bit(d, 25);
    f.sse2 = Bit(d, 26);
    f.hyperThreading = Bit(d, 28);
}

void DecodeExtendedFeatures(const CpuidRegisters& leaf, CpuFeatures& f)
{
    const uint32_t c = leaf.ecx;
    f.lahfSahf = Bit(c, 0);
    f.cmpLegacy = Bit(c, 1);
    f.svm = Bit(c, 2);
    f.extApicSpace = Bit(c, 3);
    f.altMovCr8 = Bit(c, 4);
    f.lzcnt = Bit(c, 5);
    f.sse4a = Bit(c, 6);
    f.misalignedSse = Bit(c, 7);
    f.prefetchw = Bit(c, 8);
    f.skinit = Bit(c, 12);

    const uint32_t d = leaf.edx;
    f.syscall = Bit(d, 11);
    f.pageAttributeTable = Bit(d, 16);
    f.extEdxBit18 = Bit(d, 18);
    f.extEdxBit21 = Bit(d, 21);
    f.mmxExtensions = Bit(d, 22);
    f.rdtscp = Bit(d, 27);
    f.longMode = Bit(d, 29);
    f.threeDNowExtensions = Bit(d, 30);
    f.threeDNow = Bit(d, 31);
}

void DecodeExtendedLeaves(const CpuidSource& cpuid, uint32_t highest, CpuFeatures& f)
{
    // Only the leaves that fill fields are asked, each only when the processor reports it:
    // walking every leaf up to the reported maximum never ends when that maximum is bogus.
    const auto has = [highest](uint32_t leaf) { return leaf <= highest; };

    if (has(0x80000001u))
        DecodeExtendedFeatures(cpuid(0x80000001u), f);
    // Each leaf supplies 16 characters, at most 48 of the 64, so a zeroed tail remains to end the
    // string.
    for (uint32_t i = 0; i < 3 && has(0x80000002u + i); ++i) {
        const CpuidRegisters r = cpuid(0x80000002u + i);
        char* out = f.brand + 16 * i;
        CopyRegister(out, r.eax);
        CopyRegister(out + 4, r.ebx);
        CopyRegister(out + 8, r.ecx);
        CopyRegister(out + 12, r.edx);
    }
    if (has(0x80000006u)) {
        const uint32_t c = cpuid(0x80000006u).ecx;
        f.l2LineSize = Bits(c, 0, 8);
        // This is the encoded 4-bit field, not a number of ways. An ecx of 0x01006040 gives line
        // size 64, code 6 and 256 KB.
        f.l2Associativity = Bits(c, 12, 4);
        f.l2SizeKb = Bits(c, 16, 16);
    }
    if (has(0x80000008u)) {
        const uint32_t a = cpuid(0x80000008u).eax;
        f.physicalAddressBits = Bits(a, 0, 8);
        f.virtualAddressBits = Bits(a, 8, 8);
    }
    if (has(0x8000000Au)) {
        const uint32_t d = cpuid(0x8000000Au).edx;
        f.nestedPaging = Bit(d, 0);
        f.lbrVirtualization = Bit(d, 1);
    }
    if (has(0x8000001Au)) {
        const uint32_t a = cpuid(0x8000001Au).eax;
        f.fp128 = Bit(a, 0);
        f.movuOptimization = Bit(a, 1);
    }
}

} // namespace

CpuFeatures DecodeCpuFeatures(const CpuidSource& cpuid)
{
    CpuFeatures f;
    // Fields of skipped leaves keep these zeros. CpuFeatures must stay a plain struct for this to
    // be valid.
    std::memset(&f, 0, sizeof f);

    const CpuidRegisters leaf0 = cpuid(0);
    CopyRegister(f.vendor, leaf0.ebx);
    CopyRegister(f.vendor + 4, leaf0.edx);
    CopyRegister(f.vendor + 8, leaf0.ecx);

    DecodeSignature(cpuid(1), f);

    const uint32_t highestExtended = cpuid(kExtendedBase).eax;
    if (highestExtended >= kExtendedBase)
        DecodeExtendedLeaves(cpuid, highestExtended, f);
    return f;
}

CpuidRegisters ReadCpuid(uint32_t leaf)
{
    CpuidRegisters r;
    // Sub-leaf 0 is passed explicitly because some leaves read ecx as an input.
    __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
    return r;
}

const CpuFeatures* GetCpuFeatures()
{
    // Built completely before the first caller sees it; the language makes concurrent first
    // calls wait for the one that builds it.
    static const CpuFeatures features = DecodeCpuFeatures(ReadCpuid);
    return &features;
}
