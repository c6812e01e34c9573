#include "platform/os/worker_thread.h"

#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <climits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define WORKER_CPU_RELAX() _mm_pause()
#elif defined(__aarch64__)
#define WORKER_CPU_RELAX() __asm__ __volatile__("yield")
#else
#define WORKER_CPU_RELAX() ((void)0)
#endif

namespace {

// How long a waiter spins before it sleeps: long enough to catch the next
// position's hand-over without a sleep and a wake-up on either side, short
// enough that an idle pool soon costs nothing. Measured by the clock, since
// a pause instruction lasts from a few to over a hundred cycles.
constexpr auto kSpinTime = std::chrono::microseconds(100);
constexpr int kPausesPerClockRead = 32;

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
    word.store(value, std::memory_order_release);
    word.notify_all();
}

int WaitWhileWorkerState(std::atomic<int>& word, int value) {
    int now = word.load(std::memory_order_acquire);
    if (now != value) return now;
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    do {
        for (int k = 0; k < kPausesPerClockRead && now == value; ++k) {
            WORKER_CPU_RELAX();
            now = word.load(std::memory_order_acquire);
        }
    } while (now == value && std::chrono::steady_clock::now() < until);
    while (now == value) {
        word.wait(value, std::memory_order_acquire);
        now = word.load(std::memory_order_acquire);
    }
    return now;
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
