// Attributes for the SSE versions of the math routines.
//
// SSE is enabled per function rather than for the whole build, so that everything else,
// the plain versions included, still runs on a processor without SSE; the SSE functions are
// reached only after the processor probe says SSE is there, or by callers who know it is.
//
// Code on 32-bit Windows keeps the stack 4-byte aligned, while the compiler spills SSE
// registers with 16-byte aligned moves: every SSE function that can be called from outside the
// library realigns its stack on entry. Helpers below the entry points are always inlined into
// them and need no realignment of their own.
#pragma once

#include <xmmintrin.h>

#define VELUMBRA_SSE_ENTRY __attribute__((target("sse"), force_align_arg_pointer))
// An entry point in a source file built with -mincoming-stack-boundary=2 and
// -mpreferred-stack-boundary=2 (the stack alignment that 32-bit Windows really guarantees): the
// compiler realigns the stack only in the functions that need an aligned slot, where
// VELUMBRA_SSE_ENTRY realigns it at every call.
#define VELUMBRA_SSE_FUNCTION __attribute__((target("sse")))
#define VELUMBRA_SSE_INLINE __attribute__((target("sse"), always_inline)) inline

// Lane i of the result is lane i of v, for the four lanes named (as _MM_SHUFFLE, lowest last).
#define VELUMBRA_SWIZZLE(v, l0, l1, l2, l3) _mm_shuffle_ps((v), (v), _MM_SHUFFLE(l3, l2, l1, l0))
// (x[i], x[j], y[k], y[l])
#define VELUMBRA_PICK(x, y, i, j, k, l) _mm_shuffle_ps((x), (y), _MM_SHUFFLE(l, k, j, i))
