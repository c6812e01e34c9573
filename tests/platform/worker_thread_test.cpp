#include "platform/os/worker_thread.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constexpr int kParked = 2;
constexpr int kRun = 1;
constexpr int kQuit = -1;

// A worker in the shape of the pools: park, wait for work or quit, do the
// work, park again.
struct PingJob {
    std::atomic<int> state{kRun};
    long counter = 0;  // written by the worker only while the state is kRun
    size_t stackSeen = 0;
};

int PingEntry(void* arg) {
    auto* job = static_cast<PingJob*>(arg);
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &job->stackSeen);
        pthread_attr_destroy(&attr);
    }
    for (;;) {
        PublishWorkerState(job->state, kParked);
        int s = WaitWhileWorkerState(job->state, kParked);
        if (s == kQuit) return 0;
        ++job->counter;
    }
}

TEST(WorkerThread, HandsWorkBackAndForthAndJoins) {
    std::vector<PingJob> jobs(3);
    std::vector<WorkerThread> threads(3);
    for (size_t i = 0; i < jobs.size(); ++i)
        ASSERT_EQ(CreateWorkerThread(threads[i], 100000, PingEntry, &jobs[i]), 1);
    for (auto& job : jobs) WaitWhileWorkerState(job.state, kRun);
    for (int round = 0; round < 2000; ++round) {
        for (auto& job : jobs) PublishWorkerState(job.state, kRun);
        for (auto& job : jobs) EXPECT_EQ(WaitWhileWorkerState(job.state, kRun), kParked);
    }
    for (size_t i = 0; i < jobs.size(); ++i) {
        PublishWorkerState(jobs[i].state, kQuit);
        JoinWorkerThread(threads[i]);
        EXPECT_EQ(threads[i].started, 0);
        EXPECT_EQ(jobs[i].counter, 2000);
        EXPECT_GE(jobs[i].stackSeen, 100000u);
    }
}

TEST(WorkerThread, RefusedCreationLeavesNothingToJoin) {
    PingJob job;
    WorkerThread first, second;
    SetWorkerThreadCreationLimit(1);
    EXPECT_EQ(CreateWorkerThread(first, 4096, PingEntry, &job), 1);
    PingJob unused;
    EXPECT_EQ(CreateWorkerThread(second, 4096, PingEntry, &unused), 0);
    EXPECT_EQ(second.started, 0);
    SetWorkerThreadCreationLimit(-1);
    JoinWorkerThread(second);  // never started: must return at once
    WaitWhileWorkerState(job.state, kRun);
    PublishWorkerState(job.state, kQuit);
    JoinWorkerThread(first);
    EXPECT_EQ(job.counter, 0);
    // A 4096-byte request still gets a usable stack.
    EXPECT_GE(job.stackSeen, 16384u);
}

// A waiter whose waker changed its state but neither the word nor woke it
// (a lost wake) still comes back: each sleep is bounded; one that is woken
// comes back at once, and work() restarts the spin.
TEST(WorkerThread, AWaiterWhoseWakeIsLostStillReturns) {
    std::atomic<int> word{0};
    std::atomic<bool> ready{false};
    int announced = 0, retired = 0, woken = 0;
    std::thread quiet([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ready.store(true, std::memory_order_seq_cst);  // no change of the word, no wake
    });
    SpinThenWait(
        word, std::chrono::microseconds(10), [&] { return ready.load(std::memory_order_seq_cst); },
        [] { return false; }, [&] { ++announced; }, [&] { ++woken; }, [&] { ++retired; });
    quiet.join();
    EXPECT_TRUE(ready.load());
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(retired, 1);
    EXPECT_GE(woken, 1);  // by the clock alone

    // The same with a proper wake: the word changed, then its waiters woken.
    ready.store(false);
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ready.store(true, std::memory_order_seq_cst);
        word.fetch_add(1, std::memory_order_seq_cst);
        WakeWorkerWaiters(word, 1);
    });
    int works = 0;
    SpinThenWait(
        word, std::chrono::microseconds(10), [&] { return ready.load(std::memory_order_seq_cst); },
        [&] { return ++works < 100; }, [] {}, [] {}, [] {});
    waker.join();
    EXPECT_TRUE(ready.load());
    EXPECT_GE(works, 100);  // the spin went on while there was work
}

}  // namespace
