// SPDX-License-Identifier: MIT

#include "view/memorylink.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

#include "memory/worker.h"
#include "resources/strings.h"

namespace {

// Carries jobs from the view's thread to a worker and brings results and faults back through the
// event queue. Add and Lookup wrap their work for PostJob, which makes the worker on first use;
// results return through Deliver, and a fault ends in OnFault, which sets the flag that PostJob
// tests. The location function is shared by the whole program and copied when a worker is made, so
// SetLocation has to come before the first job.
CMemoryLink::Location& TheLocation()
{
    static CMemoryLink::Location location;
    return location;
}

QString FaultWords(memory::FaultKind kind)
{
    switch (kind) {
    case memory::FaultKind::Damaged:
        return texts::MemoryDamaged();
    case memory::FaultKind::Locked:
        return texts::MemoryLocked();
    case memory::FaultKind::Full:
        return texts::MemoryFull();
    case memory::FaultKind::ReadOnly:
        return texts::MemoryReadOnly();
    case memory::FaultKind::CannotOpen:
    case memory::FaultKind::Other:
        break;
    }
    return texts::MemoryCannotOpen();
}

}  // namespace

void CMemoryLink::SetLocation(Location location)
{
    TheLocation() = std::move(location);
}

CMemoryLink::CMemoryLink(QObject* parent) : QObject(parent)
{
}

// The worker finishes the writes posted (a commit is never lost to a quick quit) and
// joins before the object goes, so that nothing is delivered to it after.
CMemoryLink::~CMemoryLink() = default;

void CMemoryLink::Add(std::vector<memory::Unit> units)
{
    if (units.empty())
        return;
    PostJob([units = std::move(units)](memory::TranslationMemory& tm) { tm.Add(units); }, false);
}

void CMemoryLink::Lookup(std::string original, memory::Mode mode, int threshold,
                         std::function<void(std::vector<memory::Suggestion>)> done)
{
    PostJob(
        [this, original = std::move(original), mode, threshold, done = std::move(done)](memory::TranslationMemory& tm) {
            // Copies of the queued call share one vector through the pointer, so it can be moved
            // into done without copying the suggestions.
            auto found = std::make_shared<std::vector<memory::Suggestion>>(tm.Suggest(original, mode, threshold));
            Deliver([done, found] { done(std::move(*found)); });
        },
        true);
}

void CMemoryLink::Wait()
{
    // The worker goes first: its jobs queue their results on this object, and only then can
    // sendPostedEvents hand them over.
    if (m_worker)
        m_worker->Wait();
    QCoreApplication::sendPostedEvents(this);
}

void CMemoryLink::PostJob(std::function<void(memory::TranslationMemory&)> job, bool lookup)
{
    // The flag is set on this object's thread, so a job posted between a failure and its delivery
    // still reaches the worker.
    if (m_bOff)
        return;
    if (!m_worker) {
        const Location location = TheLocation();
        m_worker = std::make_unique<memory::MemoryWorker>(
            [location] {
                // An unset function and an empty path count alike as having no place.
                const std::string path = location ? location() : std::string();
                if (path.empty())
                    throw memory::MemoryError(memory::FaultKind::CannotOpen, "translation memory: no place for it");
                return std::make_unique<memory::TranslationMemory>(path);
            },
            [this](const memory::MemoryError& e) {
                // Only the kind is captured, since the queued call runs after this reference may
                // have gone.
                const memory::FaultKind kind = e.kind();
                Deliver([this, kind] { OnFault(kind); });
            });
    }
    if (lookup)
        m_worker->PostLookup(std::move(job));
    else
        m_worker->Post(std::move(job));
}

void CMemoryLink::Deliver(std::function<void()> call)
{
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void CMemoryLink::OnFault(memory::FaultKind kind)
{
    if (m_bOff)
        return;
    // Set before the signal, so a slot that asks IsOff or posts a job finds the memory off
    // already.
    m_bOff = true;
    emit Unavailable(texts::MemoryUnavailable(FaultWords(kind)));
}
