// The threads the summary's list is built and sorted on.
//
// A list of a million cards spends most of its time after the reading in work that is the same
// for every entry (making its figures, its sort key) or for every group of entries (sorting
// them): that work is split into parts, one a thread, and the caller's thread takes a part of
// its own. Every thread has ended before the call returns, so that nothing outlives the list.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace zarvo {

// How many threads work on a list of count entries: one below 50,000, where starting a thread
// costs more than it saves, otherwise as many as the processor has, at most four.
inline unsigned summaryThreadsFor(std::size_t count) {
  constexpr std::size_t kThreadedFrom = 50000;
  constexpr unsigned kMostThreads = 4;
  if (count < kThreadedFrom) {
    return 1;
  }
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
}

// Calls work(part, begin, end) for each of parts parts of [0, count), which are of nearly one
// size and in order, each on a thread of its own (part 0 on the caller's); returns when every
// call has.
template <class Work> void forEachSummaryPart(std::size_t count, unsigned parts, const Work& work) {
  const auto boundary = [count, parts](unsigned part) { return count * part / parts; };
  std::vector<std::thread> helpers;
  helpers.reserve(parts > 0 ? parts - 1 : 0);
  // A part whose thread the system refuses is worked on by the caller after its own.
  unsigned started = 1;
  for (; started < parts; ++started) {
    try {
      helpers.emplace_back(
          [&work, &boundary, started] { work(started, boundary(started), boundary(started + 1)); });
    } catch (const std::system_error&) {
      break;
    }
  }
  if (parts > 0) {
    work(0u, boundary(0), boundary(1));
  }
  for (unsigned part = started; part < parts; ++part) {
    work(part, boundary(part), boundary(part + 1));
  }
  for (std::thread& helper : helpers) {
    helper.join();
  }
}

// Fresh memory made ready ahead of a writer that fills it from its start, on a thread of its
// own: the system supplies each page of fresh memory only when it is first touched, and the
// walk of a file of a million cards would otherwise wait for 16,000 of them while it reads. The
// memory goes in chunks; the helper touches a chunk only after claiming it, the writer waits
// for a chunk the helper is at, and once the writer has claimed a chunk the helper has not
// reached, the helper is behind and stops. The helper has ended when this is destroyed.
class SummaryMemoryAhead {
public:
  static constexpr std::size_t kChunk = 256 * 1024;

  SummaryMemoryAhead(char* bytes, std::size_t size)
      : m_bytes(bytes), m_size(size), m_chunks((size + kChunk - 1) / kChunk),
        m_states(std::make_unique<std::atomic<std::uint8_t>[]>(m_chunks)) {
    if (m_chunks > 1) {
      try {
        m_helper = std::thread([this] { touchAhead(); });
      } catch (const std::system_error&) {
        // The writer then touches every page itself.
      }
    }
  }
  SummaryMemoryAhead(const SummaryMemoryAhead&) = delete;
  SummaryMemoryAhead& operator=(const SummaryMemoryAhead&) = delete;
  ~SummaryMemoryAhead() {
    m_stop.store(true, std::memory_order_relaxed);
    if (m_helper.joinable()) {
      m_helper.join();
    }
  }

  // Called by the writer before it writes any byte below end (counted from the start).
  void beforeWriting(std::size_t end) {
    if (end > m_claimedEnd) {
      claimUpTo(end);
    }
  }

private:
  enum : std::uint8_t { kUntouched, kTouching, kReady, kWriters };

  void claimUpTo(std::size_t end) {
    while (m_claimed < m_chunks && m_claimed * kChunk < end) {
      std::atomic<std::uint8_t>& state = m_states[m_claimed++];
      std::uint8_t now = kUntouched;
      if (state.compare_exchange_strong(now, kWriters, std::memory_order_acq_rel)) {
        continue;
      }
      while (now == kTouching) {
        state.wait(kTouching, std::memory_order_acquire);
        now = state.load(std::memory_order_acquire);
      }
    }
    m_claimedEnd = m_claimed < m_chunks ? m_claimed * kChunk : ~std::size_t{0};
  }

  // From the second chunk on, one byte in every page of it, and its last.
  void touchAhead() {
    constexpr std::size_t kPage = 4096;
    for (std::size_t chunk = 1; chunk < m_chunks && !m_stop.load(std::memory_order_relaxed);
         ++chunk) {
      std::uint8_t now = kUntouched;
      if (!m_states[chunk].compare_exchange_strong(now, kTouching, std::memory_order_acq_rel)) {
        return;
      }
      const std::size_t begin = chunk * kChunk;
      const std::size_t end = std::min(m_size, begin + kChunk);
      for (std::size_t at = begin; at < end; at += kPage) {
        m_bytes[at] = 0;
      }
      m_bytes[end - 1] = 0;
      m_states[chunk].store(kReady, std::memory_order_release);
      m_states[chunk].notify_one();
    }
  }

  char* m_bytes;
  std::size_t m_size;
  std::size_t m_chunks;
  std::unique_ptr<std::atomic<std::uint8_t>[]> m_states;
  std::size_t m_claimed = 0;    // the writer's: chunks it has claimed or waited for
  std::size_t m_claimedEnd = 0; // the writer's: where the chunks it may write in end
  std::atomic<bool> m_stop{false};
  std::thread m_helper;
};

namespace summary_threads_detail {
// Waits until value holds wanted.
inline void await(const std::atomic<std::size_t>& value, std::size_t wanted) {
  for (std::size_t now = value.load(std::memory_order_acquire); now != wanted;
       now = value.load(std::memory_order_acquire)) {
    value.wait(now, std::memory_order_acquire);
  }
}

// A block's room and what it holds.
struct Slot {
  std::unique_ptr<char[]> bytes;
  char* end = nullptr;
  std::atomic<std::size_t> holds{~std::size_t{0}}; // the block made in it, none at first
  std::atomic<std::size_t> freeFor{0};             // the block that may be made in it next
};
} // namespace summary_threads_detail

// Text of a large list in its order, made by several threads and handed on by the caller's.
// The places [0, count) go in blocks of perBlock; make(at, begin, end) writes the text of the
// places from begin to end at at, which has room for perPlace bytes a place, and gives where it
// ended; put(bytes, size) gets the blocks one after another in their order, on the caller's
// thread. threads threads make blocks, each taking the next block not taken yet into a slot of
// its own; a slot is taken again, by the block as many blocks later as there are slots, only
// once put has had what it held, so the memory stays a few blocks whatever count is. Gives
// false, having called neither, when no thread could be started.
template <class Make, class Put>
bool makeSummaryTextInOrder(std::size_t count, std::size_t perBlock, std::size_t perPlace,
                            unsigned threads, const Make& make, const Put& put) {
  using summary_threads_detail::Slot;
  const std::size_t blocks = (count + perBlock - 1) / perBlock;
  const std::size_t slotCount = 2 * std::size_t{std::max(threads, 1u)};
  const std::unique_ptr<Slot[]> slots = std::make_unique<Slot[]>(slotCount);
  for (std::size_t slot = 0; slot < slotCount; ++slot) {
    // Not cleared: only what a block writes is ever read, and a slot of a short list is never
    // touched beyond its text.
    slots[slot].bytes = std::make_unique_for_overwrite<char[]>(perBlock * perPlace);
    slots[slot].freeFor.store(slot, std::memory_order_relaxed);
  }
  std::atomic<std::size_t> nextBlock{0};
  const auto makeBlocks = [&] {
    for (std::size_t block = nextBlock++; block < blocks; block = nextBlock++) {
      Slot& slot = slots[block % slotCount];
      summary_threads_detail::await(slot.freeFor, block);
      const std::size_t begin = block * perBlock;
      slot.end = make(slot.bytes.get(), begin, std::min(count, begin + perBlock));
      slot.holds.store(block, std::memory_order_release);
      slot.holds.notify_one();
    }
  };
  std::vector<std::thread> makers;
  for (unsigned t = 0; t < threads; ++t) {
    try {
      makers.emplace_back(makeBlocks);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (makers.empty()) {
    return false;
  }
  for (std::size_t block = 0; block < blocks; ++block) {
    Slot& slot = slots[block % slotCount];
    summary_threads_detail::await(slot.holds, block);
    put(slot.bytes.get(), static_cast<std::size_t>(slot.end - slot.bytes.get()));
    slot.freeFor.store(block + slotCount, std::memory_order_release);
    slot.freeFor.notify_one();
  }
  for (std::thread& maker : makers) {
    maker.join();
  }
  return true;
}

} // namespace zarvo
