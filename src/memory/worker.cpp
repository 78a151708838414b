// SPDX-License-Identifier: MIT

#include "memory/worker.h"

#include <new>
#include <utility>

namespace memory {

// Runs posted jobs one at a time on the worker's own thread. Post, PostLookup and the destructor
// change the shared state under m_mutex and then signal m_wake; Run takes one job under the lock
// and runs it unlocked, so posting does not wait for a running job.
MemoryWorker::MemoryWorker(Opener open, FaultHandler onFault)
    : m_open(std::move(open)), m_onFault(std::move(onFault)), m_thread([this] { Run(); })
{
}

MemoryWorker::~MemoryWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void MemoryWorker::Post(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_failed)
            return;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void MemoryWorker::PostLookup(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_failed)
            return;
        m_lookup = std::move(job);
    }
    m_wake.notify_one();
}

void MemoryWorker::Wait()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_busy && m_jobs.empty() && !m_lookup; });
}

bool MemoryWorker::Failed() const
{
    std::lock_guard lock(m_mutex);
    return m_failed;
}

void MemoryWorker::Run()
{
    for (;;) {
        // Made anew each round, so what the last job captured is gone before m_busy falls and Wait
        // returns.
        Job job;
        {
            std::unique_lock lock(m_mutex);
            // Cleared only here, after m_onFault too: Wait returns once a fault has been reported,
            // and would never return if called from a job.
            m_busy = false;
            m_idle.notify_all();
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty() || m_lookup; });
            if (m_lookup) {
                job = std::move(*m_lookup);
                m_lookup.reset();
            } else if (!m_jobs.empty()) {
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            } else {
                return;  // stopped, nothing left
            }
            m_busy = true;
        }
        std::optional<MemoryError> fault;
        try {
            if (!m_memory)
                m_memory = m_open();
            job(*m_memory);
        } catch (const MemoryError& e) {
            fault = e;
        } catch (const std::bad_alloc&) {
            fault = MemoryError(FaultKind::Other, "out of memory");
        }
        if (!fault)
            continue;
        m_memory.reset();
        {
            // Flag and clearing share one lock: a job slipping in between would open the memory
            // again.
            std::lock_guard lock(m_mutex);
            m_failed = true;
            m_jobs.clear();
            m_lookup.reset();
        }
        if (m_onFault)
            m_onFault(*fault);
    }
}

}  // namespace memory
