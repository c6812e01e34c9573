// The cutting worker pool: row bands of one position shared out to worker
// threads that live for one run of the normal loop. The caller always cuts the
// last band itself. Each job's state word is the only hand-over.
#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "kernel/node_update.h"
#include "platform/os/worker_thread.h"

enum JobState : int {
    JOB_IDLE = 0,     // parked and seen by the dispatcher; nothing to do
    JOB_RUN = 1,      // a band has been handed out
    JOB_PARKED = 2,   // the band is done (or the thread has just started)
    JOB_CUTTING = 3,  // the thread has taken the band
    JOB_TAKEN = 4,    // the dispatcher cuts the band itself: the thread had not started it
    JOB_QUIT = -1,    // the thread must return
};

struct CutBandJob {
    int firstRow = 0;
    int lastRow = -1;
    std::atomic<int> state{JOB_IDLE};
    int isThread = 0;  // 1 while a pool thread owns the band
    CutBandResults results;
};

// The fewest footprint nodes worth a band of their own: below that a band's
// hand-over and merge cost more than cutting its nodes on the calling thread.
constexpr int CUT_MIN_NODES_PER_BAND = 2048;

struct CutPool {
    int bandCount = 0;    // threadnc: 0 no pool
    int minNodesPerBand = CUT_MIN_NODES_PER_BAND;  // 0: every position uses all bands
    int threadCount = 0;  // pool threads that run: at most bandCount - 1
    int arraySize = 0;    // entries of threadHandles: max(threadnc, threadno)
    std::unique_ptr<WorkerThread[]> threadHandles;
    std::unique_ptr<CutBandJob[]> jobs;  // bandCount entries
    CutBandJob inlineJob;                // without a pool and for the fast engine
    int running = 0;                     // 1 between StartCutThreads and StopCutThreads
    // Band order for the merge, kept between positions.
    std::vector<const CutBandResults*> mergeResults;
    std::vector<int> mergeFirstRows, mergeLastRows;
};

extern CutPool gCutPool;

// At start-up after the settings: the handle array for max(threadnc, threadno)
// threads and the jobs for threadnc bands.
void AllocWorkerArrays();
void FreeWorkerArrays();

// Creates the pool threads of a run; each parks at once. A thread that cannot
// be created leaves its band to the calling thread.
void StartCutThreads();
// Tells every pool thread to quit and joins it.
void StopCutThreads();

// The band cutter: the thread procedure of every pool thread, and a plain call
// for one band when isThread is 0. Returns 0.
int CutBandThreadProc(CutBandJob* job);

// Cuts rows firstRow..lastRow of the published position split into the pool's
// bands (or as one band without a pool) and combines the results. A small
// footprint takes fewer bands, down to the calling thread alone; the results
// are the same for every split.
void CutRowsInBands(int firstRow, int lastRow, int useBands);

// Band k of n over firstRow..lastRow, the first bands taking the extra rows.
void ComputeBandRows(int firstRow, int lastRow, int bandCount, int band, int& bandFirst, int& bandLast);

void ResetCutPoolGlobals();
