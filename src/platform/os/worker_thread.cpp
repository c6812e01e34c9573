#include "platform/os/worker_thread.h"

#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <climits>

#include <linux/futex.h>
#include <sys/syscall.h>

namespace {

// How long a waiter spins before it sleeps: long enough to catch the next
// hand-over without a sleep and a wake-up on either side, short enough that
// an idle pool soon costs nothing. Measured by the clock, since a pause
// instruction lasts from a few to over a hundred cycles.
constexpr auto kSpinTime = std::chrono::microseconds(100);

// The word as the system's futex sees it: the atomic int is the int itself.
static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
int* FutexWord(std::atomic<int>& word) { return reinterpret_cast<int*>(&word); }

std::atomic<int> gCreationLimit{-1};

struct StartRecord {
    WorkerEntry entry;
    void* arg;
};

// The timer slack of a worker (ns): how late a nap may end. The default of
// 50 us would double a short nap.
constexpr unsigned long kTimerSlackNs = 5000;

void* ThreadTrampoline(void* p) {
    StartRecord start = *static_cast<StartRecord*>(p);
    delete static_cast<StartRecord*>(p);
    prctl(PR_SET_TIMERSLACK, kTimerSlackNs, 0, 0, 0);
    start.entry(start.arg);
    return nullptr;
}

size_t StackSizeFor(size_t requested) {
    long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) page = 4096;
    long minimum = sysconf(_SC_THREAD_STACK_MIN);
    if (minimum <= 0) minimum = 16384;
    size_t bytes = requested < static_cast<size_t>(minimum) ? static_cast<size_t>(minimum) : requested;
    size_t pageBytes = static_cast<size_t>(page);
    return (bytes + pageBytes - 1) / pageBytes * pageBytes;
}

bool TakeCreationPermit() {
    int limit = gCreationLimit.load(std::memory_order_relaxed);
    while (limit >= 0) {
        if (limit == 0) return false;
        if (gCreationLimit.compare_exchange_weak(limit, limit - 1, std::memory_order_relaxed)) return true;
    }
    return true;
}

}  // namespace

int CreateWorkerThread(WorkerThread& thread, size_t stackBytes, WorkerEntry entry, void* arg) {
    thread.started = 0;
    if (!TakeCreationPermit()) return 0;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return 0;
    int ok = pthread_attr_setstacksize(&attr, StackSizeFor(stackBytes)) == 0;
    auto* start = new StartRecord{entry, arg};
    if (ok && pthread_create(&thread.handle, &attr, ThreadTrampoline, start) == 0) {
        thread.started = 1;
    } else {
        delete start;
    }
    pthread_attr_destroy(&attr);
    return thread.started;
}

void JoinWorkerThread(WorkerThread& thread) {
    if (!thread.started) return;
    pthread_join(thread.handle, nullptr);
    thread.started = 0;
}

void PublishWorkerState(std::atomic<int>& word, int value) {
    word.store(value, std::memory_order_seq_cst);
    WakeWorkerWaiters(word, INT_MAX);
}

void SleepOnWorkerWord(std::atomic<int>& word, int seen, std::chrono::microseconds timeout) {
    const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(timeout).count();
    timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    // Returns at once when the word no longer holds seen; a signal, the
    // timeout or a wake all end it alike.
    syscall(SYS_futex, FutexWord(word), FUTEX_WAIT_PRIVATE, seen, &t, nullptr, 0);
}

void WakeWorkerWaiters(std::atomic<int>& word, int count) {
    syscall(SYS_futex, FutexWord(word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

int WaitWhileWorkerState(std::atomic<int>& word, int value) {
    SpinThenWait(
        word, kSpinTime, [&] { return word.load(std::memory_order_acquire) != value; }, [] { return false; }, [] {},
        [] {}, [] {});
    return word.load(std::memory_order_acquire);
}

void NapWorkerThread(std::chrono::microseconds time) {
    const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(time).count();
    timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &t, &t) == EINTR) {
    }
}

void SetWorkerThreadCreationLimit(int count) {
    gCreationLimit.store(count < 0 ? -1 : count, std::memory_order_relaxed);
}
