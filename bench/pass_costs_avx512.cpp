// The passes of the 512-bit AVX-512 set timed one by one, built with its
// options; nothing here runs unless the engine chooses that set
// (pass_costs.cpp asks first).
#include "bench/pass_costs.h"

#if defined(__AVX2__) && defined(__FMA__) && defined(__AVX512F__) && defined(__AVX512VL__) && defined(__AVX512DQ__)
#define QUORVAL_WIDE_LANES_512
#define QUORVAL_PASS_COSTS_FUNCTION avx512FullWidthPassCosts
#include "bench/pass_costs_of_set.h"
#else
std::vector<PassCost> avx512FullWidthPassCosts(const StereoSignal&, const BlockValues&, int) { return {}; }
#endif
