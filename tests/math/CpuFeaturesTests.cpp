/*
 * Checks the decoding of CPUID registers into a feature record, almost wholly against a fake
 * processor, so the results do not depend on the machine. A test fills the fake with register
 * values per leaf, passes its source function to DecodeCpuFeatures, and then looks at the record
 * and at the list of leaves that were asked for. That list matters as much as the fields: extended
 * leaves may be read only up to the maximum the processor reports, and only where the decoder uses
 * them. The last test alone reads the real processor, through the shared record.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "math/CpuFeatures.h"

namespace {

// A processor made of canned register values; it records the leaves it is asked for.
class CannedCpu {
public:
    // Returns the object so that calls can be chained; giving a leaf a second time replaces its
    // registers.
    CannedCpu& Leaf(uint32_t leaf, uint32_t eax, uint32_t ebx, uint32_t ecx, uint32_t edx)
    {
        CpuidRegisters r;
        r.eax = eax; r.ebx = ebx; r.ecx = ecx; r.edx = edx;
        m_leaves[leaf] = r;
        return *this;
    }
    CpuidSource Source()
    {
        // The lambda keeps a pointer to this object, so the CannedCpu must outlive the source and
        // must not be a temporary. Tests therefore hold it in a named variable.
        return [this](uint32_t leaf) {
            // Recorded before the lookup, so leaves without canned values show up in Asked() too.
            m_asked.push_back(leaf);
            auto it = m_leaves.find(leaf);
            return it == m_leaves.end() ? CpuidRegisters() : it->second;
        };
    }
    const std::vector<uint32_t>& Asked() const { return m_asked; }

private:
    std::map<uint32_t, CpuidRegisters> m_leaves;
    std::vector<uint32_t> m_asked;
};

// Packs four characters as they lie in memory, the way CPUID returns text in a register: on x86
// the first character is the lowest byte. s must have at least four readable bytes.
uint32_t Text4(const char* s)
{
    uint32_t v;
    std::memcpy(&v, s, 4);
    return v;
}

// "GenuineIntel" and the 48-character brand "Velumbra Test CPU @ 3.00GHz", padded with zeros.
CannedCpu FullCpu(uint32_t highestExtended)
{
    // The array is exactly the 12 registers of 4 bytes that three brand leaves return; the
    // initializer fills the rest after the text with zeros.
    char brand[48] = "Velumbra Test Processor @ 3.00GHz";
    const auto reg = [&](int i) { return Text4(brand + 4 * i); };
    CannedCpu cpu;
    // Arguments go in the order EAX, EBX, ECX, EDX, but the vendor text reads EBX, EDX, ECX. That
    // is why "ntel" stands before "ineI" here.
    cpu.Leaf(0, 0xD, Text4("Genu"), Text4("ntel"), Text4("ineI"))
        .Leaf(1, 0x000306C3, 0x03100800, 0, 0)
        .Leaf(0x80000000u, highestExtended, 0, 0, 0)
        .Leaf(0x80000002u, reg(0), reg(1), reg(2), reg(3))
        .Leaf(0x80000003u, reg(4), reg(5), reg(6), reg(7))
        .Leaf(0x80000004u, reg(8), reg(9), reg(10), reg(11))
        .Leaf(0x80000006u, 0, 0, 0x01006040, 0)
        .Leaf(0x80000008u, 0x00003027, 0, 0, 0);
    return cpu;
}

// Counts over the raw bytes of the whole record, padding included, so a stray bit anywhere is
// noticed. It therefore also relies on the decoder leaving unused bytes zero.
int CountSetBits(const CpuFeatures& f)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&f);
    int n = 0;
    for (size_t i = 0; i < sizeof f; ++i)
        n += __builtin_popcount(bytes[i]);
    return n;
}

} // namespace

TEST(CpuFeatures, DecodesVendorBrandAndSignature)
{
    CannedCpu cpu = FullCpu(0x80000008u);
    const CpuFeatures f = DecodeCpuFeatures(cpu.Source());
    EXPECT_STREQ("GenuineIntel", f.vendor);
    EXPECT_STREQ("Velumbra Test Processor @ 3.00GHz", f.brand);
    // The vendor is 12 characters and the brand at most 48; what lies behind them must be zero,
    // which also ends the strings.
    for (size_t i = 12; i < sizeof f.vendor; ++i)
        EXPECT_EQ(0, f.vendor[i]);
    for (size_t i = 48; i < sizeof f.brand; ++i)
        EXPECT_EQ(0, f.brand[i]);

    // EAX 0x000306C3: stepping 3, model 0xC, family 6, type 0, extended model 3, family 0.
    EXPECT_EQ(3, f.stepping);
    // Base and extended model stay separate fields; they are not joined to 0x3C.
    EXPECT_EQ(0xC, f.model);
    EXPECT_EQ(6, f.family);
    EXPECT_EQ(0, f.processorType);
    EXPECT_EQ(3, f.extendedModel);
    EXPECT_EQ(0, f.extendedFamily);
    // EBX 0x03100800: APIC id 3, 16 logical processors, CLFLUSH 8 * 8 bytes, brand index 0.
    EXPECT_EQ(0, f.brandIndex);
    EXPECT_EQ(64, f.clflushLineSize);
    EXPECT_EQ(16, f.logicalProcessors);
    EXPECT_EQ(3, f.apicId);
    // 0x80000006 ECX 0x01006040: 256 KB, associativity 6, 64-byte lines.
    EXPECT_EQ(64, f.l2LineSize);
    EXPECT_EQ(6, f.l2Associativity);
    EXPECT_EQ(256, f.l2SizeKb);
    // 0x80000008 EAX 0x3027: 39 physical, 48 virtual address bits.
    EXPECT_EQ(39, f.physicalAddressBits);
    // The low byte 0x27 is 39 and the next byte 0x30 is 48.
    EXPECT_EQ(48, f.virtualAddressBits);
}

TEST(CpuFeatures, EachFlagComesFromItsBit)
{
    using Flag = std::function<uint32_t(const CpuFeatures&)>;
    enum Reg { EAX, ECX, EDX };
    // One row per flag: the leaf, register and bit it comes from, and a lambda that reads the
    // field, which works for bit-fields as well, where a pointer to the member would not.
    struct { uint32_t leaf; Reg reg; int bit; Flag flag; const char* name; } cases[] = {
        {1, ECX, 0, [](const CpuFeatures& f) { return f.sse3; }, "sse3"},
        {1, ECX, 3, [](const CpuFeatures& f) { return f.monitorMwait; }, "monitor"},
        {1, ECX, 4, [](const CpuFeatures& f) { return f.cplQualifiedDebugStore; }, "ds-cpl"},
        {1, ECX, 5, [](const CpuFeatures& f) { return f.virtualMachineExtensions; }, "vmx"},
        {1, ECX, 7, [](const CpuFeatures& f) { return f.enhancedSpeedStep; }, "est"},
        {1, ECX, 8, [](const CpuFeatures& f) { return f.thermalMonitor2; }, "tm2"},
        {1, ECX, 9, [](const CpuFeatures& f) { return f.ssse3; }, "ssse3"},
        {1, ECX, 10, [](const CpuFeatures& f) { return f.l1ContextId; }, "cnxt-id"},
        {1, ECX, 13, [](const CpuFeatures& f) { return f.cmpxchg16b; }, "cx16"},
        {1, ECX, 14, [](const CpuFeatures& f) { return f.xtprUpdateControl; }, "xtpr"},
        {1, ECX, 15, [](const CpuFeatures& f) { return f.perfDebugCapability; }, "pdcm"},
        {1, ECX, 19, [](const CpuFeatures& f) { return f.sse41; }, "sse4.1"},
        {1, ECX, 20, [](const CpuFeatures& f) { return f.sse42; }, "sse4.2"},
        {1, ECX, 23, [](const CpuFeatures& f) { return f.popcnt; }, "popcnt"},
        {1, EDX, 23, [](const CpuFeatures& f) { return f.mmx; }, "mmx"},
        {1, EDX, 25, [](const CpuFeatures& f) { return f.sse; }, "sse"},
        {1, EDX, 26, [](const CpuFeatures& f) { return f.sse2; }, "sse2"},
        {1, EDX, 28, [](const CpuFeatures& f) { return f.hyperThreading; }, "htt"},
        {0x80000001u, ECX, 0, [](const CpuFeatures& f) { return f.lahfSahf; }, "lahf"},
        {0x80000001u, ECX, 1, [](const CpuFeatures& f) { return f.cmpLegacy; }, "cmp legacy"},
        {0x80000001u, ECX, 2, [](const CpuFeatures& f) { return f.svm; }, "svm"},
        {0x80000001u, ECX, 3, [](const CpuFeatures& f) { return f.extApicSpace; }, "ext apic"},
        {0x80000001u, ECX, 4, [](const CpuFeatures& f) { return f.altMovCr8; }, "cr8"},
        {0x80000001u, ECX, 5, [](const CpuFeatures& f) { return f.lzcnt; }, "lzcnt"},
        {0x80000001u, ECX, 6, [](const CpuFeatures& f) { return f.sse4a; }, "sse4a"},
        {0x80000001u, ECX, 7, [](const CpuFeatures& f) { return f.misalignedSse; }, "misaligned"},
        {0x80000001u, ECX, 8, [](const CpuFeatures& f) { return f.prefetchw; }, "prefetchw"},
        {0x80000001u, ECX, 12, [](const CpuFeatures& f) { return f.skinit; }, "skinit"},
        {0x80000001u, EDX, 11, [](const CpuFeatures& f) { return f.syscall; }, "syscall"},
        {0x80000001u, EDX, 16, [](const CpuFeatures& f) { return f.pageAttributeTable; }, "pat"},
        {0x80000001u, EDX, 18, [](const CpuFeatures& f) { return f.extEdxBit18; }, "bit 18"},
        {0x80000001u, EDX, 21, [](const CpuFeatures& f) { return f.extEdxBit21; }, "bit 21"},
        {0x80000001u, EDX, 22, [](const CpuFeatures& f) { return f.mmxExtensions; }, "mmxext"},
        {0x80000001u, EDX, 27, [](const CpuFeatures& f) { return f.rdtscp; }, "rdtscp"},
        {0x80000001u, EDX, 29, [](const CpuFeatures& f) { return f.longMode; }, "lm"},
        {0x80000001u, EDX, 30, [](const CpuFeatures& f) { return f.threeDNowExtensions; }, "3dnowext"},
        {0x80000001u, EDX, 31, [](const CpuFeatures& f) { return f.threeDNow; }, "3dnow"},
        {0x8000000Au, EDX, 0, [](const CpuFeatures& f) { return f.nestedPaging; }, "npt"},
        {0x8000000Au, EDX, 1, [](const CpuFeatures& f) { return f.lbrVirtualization; }, "lbrv"},
        {0x8000001Au, EAX, 0, [](const CpuFeatures& f) { return f.fp128; }, "fp128"},
        {0x8000001Au, EAX, 1, [](const CpuFeatures& f) { return f.movuOptimization; }, "movu"},
    };
    // Leaf 1 gives 18 rows and 0x80000001 gives 19, together the 37; the last two leaves give two
    // each. A new row needs this number changed with it.
    ASSERT_EQ(41u, sizeof cases / sizeof cases[0]) << "37 feature flags and 4 further ones";
    for (const auto& c : cases) {
        const uint32_t value = 1u << c.bit;
        CannedCpu cpu;
        // The maximum is set to the highest leaf in the table, so each row's leaf is within reach.
        // Leaf 0 has no values here, and leaf 1 must be read all the same.
        cpu.Leaf(0x80000000u, 0x8000001Au, 0, 0, 0)
            .Leaf(c.leaf, c.reg == EAX ? value : 0, 0, c.reg == ECX ? value : 0,
                  c.reg == EDX ? value : 0);
        const CpuFeatures f = DecodeCpuFeatures(cpu.Source());
        EXPECT_EQ(1u, c.flag(f)) << c.name;
        // The highest extended leaf is EAX of 0x80000000 and fills nothing itself.
        EXPECT_EQ(1, CountSetBits(f)) << c.name << ": no other field is set";
    }
}

TEST(CpuFeatures, WithoutExtendedLeavesTheirFieldsStayZero)
{
    // A maximum below 0x80000000 means that there are no extended leaves at all.
    CannedCpu cpu = FullCpu(0x7FFFFFFFu);
    // All ones in a leaf that must not be read: if it were, the flags checked below would be set.
    cpu.Leaf(0x80000001u, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu);
    const CpuFeatures f = DecodeCpuFeatures(cpu.Source());
    EXPECT_STREQ("GenuineIntel", f.vendor);
    for (char c : f.brand)
        EXPECT_EQ(0, c);
    EXPECT_EQ(0u, f.threeDNow);
    EXPECT_EQ(0u, f.lahfSahf);
    EXPECT_EQ(0, f.l2SizeKb);
    EXPECT_EQ(0, f.physicalAddressBits);
    // 0x80000000 itself still has to be asked, since it is the one that gives the maximum.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 0x80000000u}), cpu.Asked());
}

TEST(CpuFeatures, AsksOnlyUsedLeavesWithinTheMaximum)
{
    // The maximum is inclusive: 0x80000004 is read and completes the brand. 0x80000006 has canned
    // values, but the decoder must not get to them.
    CannedCpu upTo4 = FullCpu(0x80000004u);
    const CpuFeatures f = DecodeCpuFeatures(upTo4.Source());
    EXPECT_STREQ("Velumbra Test Processor @ 3.00GHz", f.brand);
    EXPECT_EQ(0, f.l2SizeKb) << "0x80000006 is beyond the maximum";
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 0x80000000u, 0x80000001u, 0x80000002u, 0x80000003u,
                                     0x80000004u}),
              upTo4.Asked());

    CannedCpu upTo3 = FullCpu(0x80000003u);
    const CpuFeatures partial = DecodeCpuFeatures(upTo3.Source());
    // Two brand leaves carry 2 * 16 = 32 characters, so of the 33 in the text only the final "z"
    // is lost. The string must still end there.
    EXPECT_EQ(std::string("Velumbra Test Processor @ 3.00GHz").substr(0, 32),
              std::string(partial.brand));
}

TEST(CpuFeatures, BogusHighestExtendedLeafEnds)
{
    // Walking every leaf up to this maximum would take about two billion calls, and a 32-bit
    // counter tested with <= would never pass it. Asking for a fixed set of leaves, each checked
    // against the maximum, ends after eleven calls.
    CannedCpu cpu = FullCpu(0xFFFFFFFFu);
    const CpuFeatures f = DecodeCpuFeatures(cpu.Source());
    EXPECT_EQ(256, f.l2SizeKb);
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 0x80000000u, 0x80000001u, 0x80000002u, 0x80000003u,
                                     0x80000004u, 0x80000006u, 0x80000008u, 0x8000000Au,
                                     0x8000001Au}),
              cpu.Asked());
}

TEST(CpuFeatures, ThisProcessorsRecordIsBuiltOnce)
{
    const CpuFeatures* first = GetCpuFeatures();
    // The same address both times: callers share one record and do not own it.
    EXPECT_EQ(first, GetCpuFeatures());
    // The APIC id depends on the core the thread runs on; everything else is the processor's.
    CpuFeatures fresh = DecodeCpuFeatures(ReadCpuid);
    fresh.apicId = first->apicId;
    // Compares raw bytes, padding included, so two decodes of the same registers must agree in
    // unused bytes too.
    EXPECT_EQ(0, std::memcmp(first, &fresh, sizeof fresh));
    EXPECT_NE(0, first->vendor[0]);
    // EBX of leaf 0 holds the first four vendor characters, which ties the shared record to the
    // processor the test runs on.
    EXPECT_EQ(ReadCpuid(0).ebx, Text4(first->vendor));
}
