#include "dsp/kernels/scratch_pool.h"

ScratchPool& ScratchPool::shared() {
    static ScratchPool pool;
    return pool;
}

bool ScratchPool::enrol() {
    std::lock_guard<std::mutex> hold(growing);
    if (engines == kMostSlots)
        return false;
    ++engines;
    const int count = slotCount.load(std::memory_order_relaxed);
    if (count < engines) {
        owned[count] = std::make_unique<Slot>();
        slots[count].store(owned[count].get(), std::memory_order_release);
        slotCount.store(count + 1, std::memory_order_release);
    }
    return true;
}

void ScratchPool::leave() {
    std::lock_guard<std::mutex> hold(growing);
    --engines;
}

ScratchPair& ScratchPool::claim(int& hint) {
    const int count = slotCount.load(std::memory_order_acquire);
    int index = hint >= 0 && hint < count ? hint : 0;
    // Fewer blocks run at one moment than there are pairs, so some pair is
    // free; the search ends within a round unless others claim and give
    // back pairs all the while.
    for (;;) {
        Slot& slot = *slots[index].load(std::memory_order_acquire);
        bool free = false;
        if (!slot.busy.load(std::memory_order_relaxed) &&
            slot.busy.compare_exchange_strong(free, true, std::memory_order_acquire, std::memory_order_relaxed)) {
            hint = index;
            return slot.pair;
        }
        index = index + 1 < count ? index + 1 : 0;
    }
}

void ScratchPool::release(int index) {
    slots[index].load(std::memory_order_relaxed)->busy.store(false, std::memory_order_release);
}
