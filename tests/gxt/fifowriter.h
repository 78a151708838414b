// SPDX-License-Identifier: MIT

#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// While alive, opens the writing end of a FIFO whenever a reader waits on it and
// closes it again: an open that waits for a writer then comes back with nothing to
// read, so that a test of a refusal fails instead of hanging when nothing refuses.
class FifoWriter {
public:
    explicit FifoWriter(std::string path)
        : m_thread([this, path = std::move(path)] {
              while (!m_done) {
                  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0)
                      ::close(fd);
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {
    }
    ~FifoWriter()
    {
        m_done = true;
        m_thread.join();
    }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};
