#pragma once

// The processor's vector intrinsics for the AVX-512 kernels. Include it before anything else that
// brings in <immintrin.h>: g++ 12 takes the AVX-512 intrinsics' own undefined pass-through values
// for uninitialized ones and warns of them (its bug 105593), and the warning points into that
// header; clang has no such warning and refuses its name.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>
