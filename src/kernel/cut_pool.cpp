#include "kernel/cut_pool.h"

#include <algorithm>

#include "definitions/settings.h"

CutPool gCutPool;

namespace {

int WorkerEntryPoint(void* arg) { return CutBandThreadProc(static_cast<CutBandJob*>(arg)); }

void EnsureJobs() {
    CutPool& pool = gCutPool;
    if (pool.bandCount > 0 && !pool.jobs) pool.jobs = std::make_unique<CutBandJob[]>(pool.bandCount);
    if (pool.bandCount > 0 && pool.arraySize < pool.bandCount) {
        pool.arraySize = pool.bandCount;
        pool.threadHandles = std::make_unique<WorkerThread[]>(pool.arraySize);
    }
}

// Waits until every band handed to a thread has been cut. A band whose thread
// has not yet started it (the system may not have run the thread at all) is
// cut here instead, so that one descheduled thread does not hold up the
// position. Who cuts a band changes nothing in its results.
void WaitForBands(bool takeUnstarted) {
    CutPool& pool = gCutPool;
    for (int k = 0; k < pool.bandCount; ++k) {
        CutBandJob& job = pool.jobs[k];
        if (!job.isThread) continue;
        int expected = JOB_RUN;
        if (takeUnstarted && job.state.compare_exchange_strong(expected, JOB_TAKEN, std::memory_order_acquire)) {
            CutBandRows(job.firstRow, job.lastRow, job.results);
        } else {
            int state = job.state.load(std::memory_order_acquire);
            while (state == JOB_RUN || state == JOB_CUTTING) state = WaitWhileWorkerState(job.state, state);
        }
        job.state.store(JOB_IDLE, std::memory_order_release);
    }
}

}  // namespace

void AllocWorkerArrays() {
    CutPool& pool = gCutPool;
    if (pool.running) StopCutThreads();  // the threads use the arrays being replaced
    pool.bandCount = std::max(0, gDefineSettings.threadncBands);
    pool.arraySize = std::max({0, gDefineSettings.threadncBands, gDefineSettings.threadnoBands});
    pool.threadHandles = pool.arraySize > 0 ? std::make_unique<WorkerThread[]>(pool.arraySize) : nullptr;
    pool.jobs = pool.bandCount > 0 ? std::make_unique<CutBandJob[]>(pool.bandCount) : nullptr;
    pool.threadCount = 0;
}

void FreeWorkerArrays() {
    CutPool& pool = gCutPool;
    if (pool.running) StopCutThreads();
    pool.threadHandles.reset();
    pool.jobs.reset();
    pool.arraySize = 0;
    pool.threadCount = 0;
}

void StartCutThreads() {
    CutPool& pool = gCutPool;
    if (pool.running || pool.bandCount <= 0) return;
    EnsureJobs();
    pool.threadCount = 0;
    for (int k = 0; k < pool.bandCount; ++k) {
        CutBandJob& job = pool.jobs[k];
        job.isThread = 0;
        job.state.store(JOB_IDLE, std::memory_order_relaxed);
        if (k == pool.bandCount - 1) break;  // the caller's band
        job.isThread = 1;
        job.state.store(JOB_RUN, std::memory_order_release);
        if (CreateWorkerThread(pool.threadHandles[k], WORKER_STACK_BYTES, WorkerEntryPoint, &job)) {
            ++pool.threadCount;
        } else {
            // No thread for this band: the caller cuts it in turn.
            job.isThread = 0;
            job.state.store(JOB_IDLE, std::memory_order_relaxed);
        }
    }
    WaitForBands(false);
    pool.running = 1;
}

void StopCutThreads() {
    CutPool& pool = gCutPool;
    if (!pool.jobs) return;
    for (int k = 0; k < pool.bandCount; ++k) {
        CutBandJob& job = pool.jobs[k];
        if (!job.isThread) continue;
        PublishWorkerState(job.state, JOB_QUIT);
        JoinWorkerThread(pool.threadHandles[k]);
        job.isThread = 0;
        job.state.store(JOB_IDLE, std::memory_order_relaxed);
    }
    pool.threadCount = 0;
    pool.running = 0;
}

int CutBandThreadProc(CutBandJob* job) {
    if (!job->isThread) {
        CutBandRows(job->firstRow, job->lastRow, job->results);
        return 0;
    }
    PublishWorkerState(job->state, JOB_PARKED);
    for (;;) {
        int state = job->state.load(std::memory_order_acquire);
        while (state == JOB_PARKED || state == JOB_IDLE || state == JOB_TAKEN)
            state = WaitWhileWorkerState(job->state, state);
        if (state == JOB_QUIT) return 0;
        int expected = JOB_RUN;
        if (job->state.compare_exchange_strong(expected, JOB_CUTTING, std::memory_order_acquire)) {
            CutBandRows(job->firstRow, job->lastRow, job->results);
            PublishWorkerState(job->state, JOB_PARKED);
        }
    }
}

void ComputeBandRows(int firstRow, int lastRow, int bandCount, int band, int& bandFirst, int& bandLast) {
    auto endOf = [&](int k) {
        return firstRow + static_cast<int>(static_cast<long long>(lastRow - firstRow) * (k + 1) / bandCount);
    };
    bandFirst = band == 0 ? firstRow : endOf(band - 1) + 1;
    bandLast = endOf(band);
}

namespace {

// How many bands the position's footprint is worth, at most the pool's.
int BandsForFootprint(int firstRow, int lastRow) {
    const CutPool& pool = gCutPool;
    if (pool.minNodesPerBand <= 0) return pool.bandCount;
    const NodeRule& R = gNodeRule;
    const long long columns = (R.leftHalf || R.rightHalf) ? R.lastColumn - R.firstColumn + 1 : 0;
    const long long nodes = static_cast<long long>(lastRow - firstRow + 1) * std::max(0LL, columns);
    return static_cast<int>(std::clamp(nodes / pool.minNodesPerBand, 1LL, static_cast<long long>(pool.bandCount)));
}

}  // namespace

void CutRowsInBands(int firstRow, int lastRow, int useBands) {
    CutPool& pool = gCutPool;
    PrepareRowSums(lastRow + 1);  // normally sized once per run by SetCutGridParams
    PrepareNodeRule();
    const int n = useBands && pool.bandCount > 0 && pool.jobs ? BandsForFootprint(firstRow, lastRow) : 0;
    // On several bands the wide loop's stores of whole runs stalled the
    // workers (page faults and cross-processor flushes on a loaded machine),
    // so the bands keep the node rule.
    gNodeRule.wideLoop = n <= 1;
    if (n <= 1) {
        CutBandJob& job = pool.inlineJob;
        job.isThread = 0;
        job.firstRow = firstRow;
        job.lastRow = lastRow;
        CutBandThreadProc(&job);
        MergeBandResults(job.results);
        const CutBandResults* only = &job.results;
        FinishBandMerge(&only, &job.firstRow, &job.lastRow, 1, firstRow, lastRow);
        return;
    }

    // Band k of n goes to job k, the last to the caller's job, the pool's last.
    auto jobOf = [&](int k) -> CutBandJob& { return pool.jobs[k == n - 1 ? pool.bandCount - 1 : k]; };
    for (int k = 0; k < n; ++k) {
        CutBandJob& job = jobOf(k);
        ComputeBandRows(firstRow, lastRow, n, k, job.firstRow, job.lastRow);
        if (job.isThread) PublishWorkerState(job.state, JOB_RUN);
    }
    for (int k = 0; k < n; ++k)
        if (!jobOf(k).isThread) CutBandThreadProc(&jobOf(k));
    WaitForBands(true);

    pool.mergeResults.resize(n);
    pool.mergeFirstRows.resize(n);
    pool.mergeLastRows.resize(n);
    for (int k = 0; k < n; ++k) {
        CutBandJob& job = jobOf(k);
        MergeBandResults(job.results);
        pool.mergeResults[k] = &job.results;
        pool.mergeFirstRows[k] = job.firstRow;
        pool.mergeLastRows[k] = job.lastRow;
    }
    FinishBandMerge(pool.mergeResults.data(), pool.mergeFirstRows.data(), pool.mergeLastRows.data(), n, firstRow,
                    lastRow);
}

void ResetCutPoolGlobals() {
    StopCutThreads();
    gCutPool.threadHandles.reset();
    gCutPool.jobs.reset();
    gCutPool.bandCount = 0;
    gCutPool.threadCount = 0;
    gCutPool.arraySize = 0;
    gCutPool.running = 0;
    gCutPool.minNodesPerBand = CUT_MIN_NODES_PER_BAND;
}
