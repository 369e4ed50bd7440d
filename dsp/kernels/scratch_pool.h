#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "dsp/kernels/block_scratch.h"

// The vector sets' working arrays for one block: two chunks' worth.
struct ScratchPair {
    BlockScratch chunk[2];
};

// Block scratch shared by the engines of a process: a block leaves nothing
// in its scratch that the next block needs, so engines that run one after
// the other on a thread take turns with the same arrays, which stay in that
// processor's caches, instead of each dragging its own through them. The
// pool holds at least one pair per engine, made when the engine is created;
// a block claims a free one (the one its engine had last, if free) and gives
// it back when it ends. Engines that run at the same moment on different
// threads so hold different pairs, and each thread keeps coming back to its
// own.
class ScratchPool {
public:
    static ScratchPool& shared();

    // Makes room for one more engine (not on the audio thread: it may
    // allocate and takes the pool's mutex). False when the pool is full;
    // the engine then keeps a pair of its own.
    bool enrol();
    // One engine fewer. The pairs stay for the engines still to come.
    void leave();

    // A free pair, starting the search at pair `hint` (updated to the pair
    // taken). Audio thread: no allocation, no lock, no system call. Only
    // for an enrolled engine: with no more blocks running at one moment than
    // enrolled engines, a pair is always free.
    ScratchPair& claim(int& hint);
    // Gives back the pair claim() took, `index` being the hint it left.
    void release(int index);

private:
    struct alignas(64) Slot {
        std::atomic<bool> busy{false};
        ScratchPair pair;
    };
    static constexpr int kMostSlots = 4096;

    std::mutex growing;  // enrol and leave only
    int engines = 0;
    std::unique_ptr<Slot> owned[kMostSlots];
    std::atomic<Slot*> slots[kMostSlots] = {};
    std::atomic<int> slotCount{0};
};
