// A time limit for a test that must not hang: when the scope is still running after the
// limit, the whole test binary stops with a message naming it, instead of waiting for the test
// runner's own limit many minutes later.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace zarvo {

class Deadline {
public:
  Deadline(std::chrono::seconds limit, std::string what)
      : m_watcher([this, limit, what = std::move(what)] {
          std::unique_lock<std::mutex> lock(m_mutex);
          if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
            std::fprintf(stderr, "%s: still running after %lld s, taken as a hang\n", what.c_str(),
                         static_cast<long long>(limit.count()));
            std::abort();
          }
        }) {}
  ~Deadline() {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_finished = true;
    }
    m_done.notify_one();
    m_watcher.join();
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_finished = false;
  std::thread m_watcher;
};

} // namespace zarvo
