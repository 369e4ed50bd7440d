// A lock for short, rare critical sections shared between threads: some
// Windows cross compilers have no std::mutex.
#pragma once

#include <atomic>

namespace VSTGUI {

class SpinLock {
public:
    void lock() {
        while (flag.test_and_set(std::memory_order_acquire)) {
        }
    }
    void unlock() { flag.clear(std::memory_order_release); }

private:
    std::atomic_flag flag = ATOMIC_FLAG_INIT;
};

// Holds a SpinLock for its scope.
class SpinLockGuard {
public:
    explicit SpinLockGuard(SpinLock& held) : lock(held) { lock.lock(); }
    ~SpinLockGuard() { lock.unlock(); }
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    SpinLock& lock;
};

}  // namespace VSTGUI
