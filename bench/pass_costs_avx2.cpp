// The passes of the AVX2 set timed one by one, built with its options;
// nothing here runs unless the processor has AVX2 and FMA (pass_costs.cpp
// asks first).
#include "bench/pass_costs.h"

#if defined(__AVX2__) && defined(__FMA__)
#define QUORVAL_PASS_COSTS_FUNCTION avx2PassCosts
#include "bench/pass_costs_of_set.h"
#else
std::vector<PassCost> avx2PassCosts(const StereoSignal&, const BlockValues&, int) { return {}; }
#endif
