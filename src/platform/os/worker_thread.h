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

// Stores value (release) and wakes every thread waiting on the word.
void PublishWorkerState(std::atomic<int>& word, int value);

// Waits until the word no longer holds value; returns the value it then holds
// (read with acquire).
int WaitWhileWorkerState(std::atomic<int>& word, int value);

// Puts the calling worker thread to sleep for about `time` (a worker's timer
// slack is kept small, so that the nap ends close to it): a thread that waits
// for work it expects soon looks again without anyone having to wake it.
void NapWorkerThread(std::chrono::microseconds time);

// Test hook: the next `count` creations succeed and later ones fail, as when
// the system runs out of threads; -1 (the start value) lets every creation try.
void SetWorkerThreadCreationLimit(int count);
