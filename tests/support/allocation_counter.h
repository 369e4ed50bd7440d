// Counts every allocation of the test program it is linked into: it replaces
// the global operator new and delete, so link it only into programs that
// check that some code allocates nothing.
#pragma once

// Allocations since the program started, from any thread.
long allocationCount();
