// Worker threads for the pools of the cutting kernel and the stock offset.
//
// A pool may hand work to its threads through one state word per thread: the
// owner writes a value and wakes the thread, the thread writes another value
// when it is done and wakes the owner. Values are stored with release and read
// with acquire ordering, so everything written before a store is visible to the
// side that reads the new value. A side that waits spins briefly first and
// then sleeps on the word without using the processor. (The cutting pool
// hands out its positions through words of its own, kernel/cut_pool.h.)
#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <pthread.h>

// Stack of the kernel's workers. The band cutter needs little, but far more
// than a bare minimum once sanitizers are on.
constexpr size_t WORKER_STACK_BYTES = 512 * 1024;

struct WorkerThread {
    pthread_t handle{};
    int started = 0;  // 1 between a successful CreateWorkerThread and JoinWorkerThread
};

using WorkerEntry = int (*)(void* arg);

// Starts entry(arg) on a new thread with at least stackBytes of stack (raised to
// the system minimum and rounded to whole pages). Returns 1, or 0 when the
// thread could not be created (thread left not started).
int CreateWorkerThread(WorkerThread& thread, size_t stackBytes, WorkerEntry entry, void* arg);

// Waits for a started thread to return and marks it not started. Does nothing
// for a thread that was never started.
void JoinWorkerThread(WorkerThread& thread);

// One pause of a thread that spins on a word another thread will change: the
// processor's own hint (pause on x86, yield on ARM), which leaves the core to
// its other thread and saves power without giving up the time slice.
inline void RelaxWorkerCpu() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}

// The longest a waiter sleeps before it looks again by itself: a wake that
// is lost (by a waker that changed its state but not the word, or forgot to
// wake) then costs this much, not the rest of the run.
constexpr std::chrono::milliseconds WORKER_SLEEP_LIMIT{5};

// Sleeps while word still holds seen, until woken by WakeWorkerWaiters or
// for timeout at most (also wakes without cause now and then): the caller
// looks again either way.
void SleepOnWorkerWord(std::atomic<int>& word, int seen, std::chrono::microseconds timeout = WORKER_SLEEP_LIMIT);
// Wakes up to count threads asleep on the word (SleepOnWorkerWord).
void WakeWorkerWaiters(std::atomic<int>& word, int count);

// The one way the pools' threads wait, until ready():
// 1. it looks, a pause between looks (the clock read every few), for up to
//    spin; work() runs between looks, and when it did something (returns
//    true) the spin starts afresh;
// 2. then announce() (the waiter tells its waker that it may sleep: after
//    it, with sequentially consistent operations on both sides, either the
//    waker sees the announcement or this thread sees ready()), and it sleeps
//    on word while the word holds what it held before the last look, each
//    sleep bounded by WORKER_SLEEP_LIMIT, woken() after each;
// 3. last retire() (the announcement taken back).
// A waker makes ready() true, changes the word and wakes the word's waiters
// when it sees an announcement.
template <class Ready, class Work, class Announce, class Woken, class Retire>
void SpinThenWait(std::atomic<int>& word, std::chrono::nanoseconds spin, Ready ready, Work work, Announce announce,
                  Woken woken, Retire retire) {
    if (ready()) return;
    auto until = std::chrono::steady_clock::now() + spin;
    for (unsigned looks = 1; !ready(); ++looks) {
        if (work()) {
            until = std::chrono::steady_clock::now() + spin;
            continue;
        }
        RelaxWorkerCpu();
        if (looks % 32 == 0 && std::chrono::steady_clock::now() >= until) {
            announce();
            for (;;) {
                const int seen = word.load(std::memory_order_seq_cst);
                if (ready()) break;
                SleepOnWorkerWord(word, seen);
                woken();
            }
            retire();
            return;
        }
    }
}

// Stores value (release) and wakes every thread waiting on the word.
void PublishWorkerState(std::atomic<int>& word, int value);

// Waits until the word no longer holds value (SpinThenWait); returns the value
// it then holds (read with acquire).
int WaitWhileWorkerState(std::atomic<int>& word, int value);

// Puts the calling worker thread to sleep for about `time` (a worker's timer
// slack is kept small, so that the nap ends close to it): a thread that waits
// for work it expects soon looks again without anyone having to wake it.
void NapWorkerThread(std::chrono::microseconds time);

// Test hook: the next `count` creations succeed and later ones fail, as when
// the system runs out of threads; -1 (the start value) lets every creation try.
void SetWorkerThreadCreationLimit(int count);
