// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "memory/memory.h"

namespace memory {
class MemoryWorker;
}  // namespace memory

// The editor's one way to the translation memory: the database is opened where the
// settings' rule puts it (SetLocation), on the worker's thread, when it is first
// needed, and never before. Everything runs there; what a job gives back is handed to
// done on this object's thread. The first failure of the database is told once
// (Unavailable) and the memory stays off for the session: jobs after it are dropped
// and their done is never called, so that nothing of the editing waits on it.
class CMemoryLink : public QObject {
    Q_OBJECT

public:
    // Where the memory is (empty: nowhere); the application sets it once at start.
    using Location = std::function<std::string()>;
    static void SetLocation(Location location);

    explicit CMemoryLink(QObject* parent = nullptr);
    ~CMemoryLink() override;

    bool IsOff() const { return m_bOff; }

    // Stores units (a commit's, an import's) without waiting for the disk.
    void Add(std::vector<memory::Unit> units);
    // Runs job on the memory's thread, then done here with what it gave.
    template <class Result>
    void Run(std::function<Result(memory::TranslationMemory&)> job, std::function<void(Result)> done)
    {
        PostJob(
            [this, job = std::move(job), done = std::move(done)](memory::TranslationMemory& tm) {
                auto result = std::make_shared<Result>(job(tm));
                Deliver([done, result] { done(std::move(*result)); });
            },
            false);
    }
    // The suggestions for an original: one lookup at a time, the newest asked.
    void Lookup(std::string original, memory::Mode mode, int threshold,
                std::function<void(std::vector<memory::Suggestion>)> done);
    // Until every job so far has run and what they gave back is delivered (tests).
    void Wait();

signals:
    // Once, when the memory failed: the words for the status bar.
    void Unavailable(const QString& message);

private:
    void PostJob(std::function<void(memory::TranslationMemory&)> job, bool lookup);
    void Deliver(std::function<void()> call);
    void OnFault(memory::FaultKind kind);

    std::unique_ptr<memory::MemoryWorker> m_worker;  // made with the first job
    bool m_bOff = false;
};
