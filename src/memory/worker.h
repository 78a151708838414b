// SPDX-License-Identifier: MIT

#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "memory/memory.h"

// The translation memory on a thread of its own, so that the editor never waits for
// the disk: what is posted runs there, in order, on the one TranslationMemory the
// worker opens when its first job comes. A lookup goes before the writes waiting and
// replaces a lookup not yet begun, so that a list scrolled quickly asks for the last
// entry only.
//
// The first MemoryError (opening included) ends the memory for the worker's life: the
// fault is handed to onFault once, on the worker's thread, and every job after it is
// dropped unrun. The destructor runs what was posted before it (unless the memory has
// failed), then joins.
namespace memory {

class MemoryWorker {
public:
    using Job = std::function<void(TranslationMemory&)>;
    using Opener = std::function<std::unique_ptr<TranslationMemory>()>;
    using FaultHandler = std::function<void(const MemoryError&)>;

    MemoryWorker(Opener open, FaultHandler onFault);
    ~MemoryWorker();
    MemoryWorker(const MemoryWorker&) = delete;
    MemoryWorker& operator=(const MemoryWorker&) = delete;

    void Post(Job job);
    void PostLookup(Job job);
    // Until every job posted so far has run (or been dropped).
    void Wait();
    bool Failed() const;

private:
    void Run();

    Opener m_open;
    FaultHandler m_onFault;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::deque<Job> m_jobs;
    std::optional<Job> m_lookup;
    bool m_busy = false;
    bool m_stop = false;
    bool m_failed = false;
    std::unique_ptr<TranslationMemory> m_memory;  // the worker thread's alone
    std::thread m_thread;                         // last: it starts once the rest is made
};

}  // namespace memory
