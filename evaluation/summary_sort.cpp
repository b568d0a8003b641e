#include "evaluation/summary_sort.h"
#include "evaluation/summary_threads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <span>
#include <string>
#include <thread>
#include <utility>

namespace zarvo {
namespace {

// The base letters of the Windows-1252 letters above 0x7F, for the order's first comparison;
// nullptr for a byte that is no letter and keeps its place by its code.
const char* baseLetters(unsigned char byte) {
  switch (byte) {
  case 0x8A: // Š
  case 0x9A: // š
    return "s";
  case 0x8C: // Œ
  case 0x9C: // œ
    return "oe";
  case 0x8E: // Ž
  case 0x9E: // ž
    return "z";
  case 0x9F: // Ÿ
  case 0xDD: // Ý
  case 0xFD: // ý
  case 0xFF: // ÿ
    return "y";
  case 0xC6: // Æ
  case 0xE6: // æ
    return "ae";
  case 0xC7: // Ç
  case 0xE7: // ç
    return "c";
  case 0xD0: // Ð
  case 0xF0: // ð
    return "d";
  case 0xD1: // Ñ
  case 0xF1: // ñ
    return "n";
  case 0xD8: // Ø
  case 0xF8: // ø
    return "o";
  case 0xDE: // Þ
  case 0xFE: // þ
    return "th";
  case 0xDF: // ß
    return "ss";
  default:
    break;
  }
  // The runs of accented vowels, upper case from 0xC0 and lower case from 0xE0.
  if (byte >= 0xC0 && byte != 0xD7 && byte != 0xF7) {
    const unsigned offset = (byte & 0x1Fu);
    if (offset <= 0x05) {
      return "a";
    }
    if (offset <= 0x0B) {
      return "e";
    }
    if (offset <= 0x0F) {
      return "i";
    }
    if (offset >= 0x12 && offset <= 0x16) {
      return "o";
    }
    if (offset >= 0x19 && offset <= 0x1C) {
      return "u";
    }
  }
  return nullptr;
}

// What each byte of a title folds to: its lower-case base letter or letters, or itself.
struct Folding {
  std::array<char, 2> bytes;
  std::uint8_t count;
};

std::array<Folding, 256> makeFoldingTable() {
  std::array<Folding, 256> table{};
  for (unsigned value = 0; value < 256; ++value) {
    const auto byte = static_cast<unsigned char>(value);
    Folding& folding = table[value];
    if (byte >= 'A' && byte <= 'Z') {
      folding = {{static_cast<char>(byte - 'A' + 'a'), '\0'}, 1};
    } else if (const char* base = baseLetters(byte)) {
      const std::string_view letters(base);
      folding = {{letters[0], letters.size() > 1 ? letters[1] : '\0'},
                 static_cast<std::uint8_t>(letters.size())};
    } else {
      folding = {{static_cast<char>(byte), '\0'}, 1};
    }
  }
  return table;
}

// The title of a line as the order's first comparison sees it: letters folded to their base
// letter in lower case, trailing blanks dropped, so that a title equal but for case and
// accents compares equal. Each folded byte goes to put.
template <class Put> void foldTitle(std::string_view line, Put&& put) {
  static const std::array<Folding, 256> kFolding = makeFoldingTable();
  std::string_view title = line.substr(0, std::min(line.size(), kTitleSize));
  while (!title.empty() && title.back() == ' ') {
    title.remove_suffix(1);
  }
  for (const char c : title) {
    const Folding& folding = kFolding[static_cast<unsigned char>(c)];
    put(folding.bytes[0]);
    if (folding.count > 1) {
      put(folding.bytes[1]);
    }
  }
}

std::string foldedTitle(std::string_view line) {
  std::string folded;
  folded.reserve(kTitleSize);
  foldTitle(line, [&folded](char c) { folded += c; });
  return folded;
}

struct OrderKey {
  std::string title;     // foldedTitle
  std::string_view rest; // the columns after the title
  std::string_view line; // the whole line, for the last tie
};

OrderKey orderKey(std::string_view line) {
  return {foldedTitle(line), line.substr(std::min(line.size(), kTitleSize)), line};
}

// std::string compares its characters as unsigned bytes, so accented and other high bytes
// come after the plain ones.
bool keyBefore(const OrderKey& a, const OrderKey& b) {
  if (const int byTitle = a.title.compare(b.title); byTitle != 0) {
    return byTitle < 0;
  }
  if (const int byRest = a.rest.compare(b.rest); byRest != 0) {
    return byRest < 0;
  }
  return a.line < b.line;
}

// The order of lines of the list's width as one run of bytes per line, compared with memcmp,
// so that sorting a file of 100,000 cards costs a fraction of reading its head records: the
// folded title, a zero byte and the columns after the title, zero bytes after that. Comparing
// two runs gives keyBefore's first two answers as long as no title holds a zero byte (only a
// damaged file has one; such a list is sorted by keyBefore itself): where one folded title is
// the start of the other, its zero byte comes before any byte of the longer one, and where the
// titles are equal, the columns after them stand at the same place in both runs. Runs that
// are equal (only lines of one card number can be) go by their lines, then by their places.
constexpr std::size_t kFoldedTitleRoom = 2 * kTitleSize; // every byte folds to at most two
constexpr std::size_t kRestSize = kSummaryLineWidth - kTitleSize;
constexpr std::size_t kSortKeySize = kFoldedTitleRoom + 1 + kRestSize;
using SortKey = std::array<std::uint8_t, kSortKeySize>;

// foldTitle written for a line of the list's width and without a branch per byte: each byte
// writes both bytes of its folding and moves on by as many as it has, so the next byte (or the
// zero after the title) overwrites a second byte that is not one.
// Eight title bytes that are all below 0x80 folded at once: the capital letters become small
// ones, as the table folds them, and every other such byte stays. Each byte's test cannot carry
// into the next, since none is above 0x7F.
std::uint64_t foldedAscii(std::uint64_t eight) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x80 * kOnes;
  const std::uint64_t fromA = eight + (0x80 - 'A') * kOnes; // high bit: the byte is 'A' or above
  const std::uint64_t pastZ = eight + (0x80 - 'Z' - 1) * kOnes; // high bit: above 'Z'
  return eight | (((fromA ^ pastZ) & kHighs) >> 2);
}

void makeSortKey(SortKey& key, std::string_view line) {
  static const std::array<Folding, 256> kFolding = makeFoldingTable();
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  std::size_t length = kTitleSize;
  while (length > 0 && line[length - 1] == ' ') {
    --length;
  }
  key.fill(0);
  std::size_t at = 0;
  std::size_t i = 0;
  while (i < length) {
    // Most titles are plain letters, digits and blanks, folded eight bytes at a time.
    if (i + 8 <= length) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, line.data() + i, sizeof eight);
      if ((eight & kHighs) == 0) {
        eight = foldedAscii(eight);
        std::memcpy(key.data() + at, &eight, sizeof eight);
        at += sizeof eight;
        i += sizeof eight;
        continue;
      }
    }
    const Folding& folding = kFolding[static_cast<unsigned char>(line[i++])];
    key[at] = static_cast<std::uint8_t>(folding.bytes[0]);
    key[at + 1] = static_cast<std::uint8_t>(folding.bytes[1]);
    at += folding.count;
  }
  key[at++] = 0;
  std::memcpy(key.data() + at, line.data() + kTitleSize, kRestSize);
}

bool titleHoldsZeroByte(const SummaryEntry& entry) {
  return entry.title().find('\0') != std::string_view::npos;
}

// What the sort moves about: the first 32 bytes of the run as numbers that order as the bytes
// do, and the entry's place. The lead decides nearly every comparison (in a generated list of
// 100,000 cards, 3,000 of 1.9 million); the rest of the run is made again from the two lines
// when it does not, which costs less than keeping the rest of every run in memory of its own.
struct SortItem {
  std::array<std::uint64_t, 4> lead;
  std::uint32_t index;
};
constexpr std::size_t kSortLeadSize = sizeof(SortItem::lead);

// Eight bytes of the run as a number that orders as they do: the first byte the highest.
std::uint64_t bigEndianWord(const std::uint8_t* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) {
    // The shifts of a byte swap, which the compiler makes one instruction.
    word = ((word & 0x00FF00FF00FF00FFull) << 8) | ((word >> 8) & 0x00FF00FF00FF00FFull);
    word = ((word & 0x0000FFFF0000FFFFull) << 16) | ((word >> 16) & 0x0000FFFF0000FFFFull);
    word = (word << 32) | (word >> 32);
  }
  return word;
}

// Filled in place: a SortItem built apart and copied in goes through memory in pieces that
// the processor cannot pass on quickly, at a cost that shows in a list of 100,000 lines.
void fillSortItem(SortItem& item, const SortKey& key, std::uint32_t index) {
  for (std::size_t word = 0; word < item.lead.size(); ++word) {
    item.lead[word] = bigEndianWord(key.data() + word * 8);
  }
  item.index = index;
}

// Whether the lead holds the zero byte after the folded title: no folded title byte is zero
// (a title with one is sorted the other way) and no byte of the columns after it is.
bool leadEndsTitle(const SortItem& item) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  std::uint64_t zeros = 0;
  for (const std::uint64_t word : item.lead) {
    zeros |= (word - kOnes) & ~word & kHighs;
  }
  return zeros != 0;
}

// The order of two lines whose runs begin alike: the rest of the runs, then the lines.
bool tiedLeadBefore(std::string_view a, std::string_view b) {
  SortKey keyA;
  SortKey keyB;
  makeSortKey(keyA, a);
  makeSortKey(keyB, b);
  if (const int byRun = std::memcmp(keyA.data() + kSortLeadSize, keyB.data() + kSortLeadSize,
                                    kSortKeySize - kSortLeadSize);
      byRun != 0) {
    return byRun < 0;
  }
  return a < b;
}

// The byte of the run at depth, from the lead's words.
unsigned leadByte(const SortItem& item, std::size_t depth) {
  return static_cast<unsigned>(item.lead[depth / 8] >> (56 - 8 * (depth % 8))) & 0xFFu;
}

// Sorts items, whose runs agree in their first depth bytes, by the bytes from there on, one
// byte at a time: the items are counted by the byte and placed by it into the other buffer,
// and each group of one byte is sorted on by the next, from there into the first buffer again;
// the two trade places at every byte instead of each placing being copied back. A group of a
// few items is sorted by comparing, where it lies; so is a group that agrees in the whole lead,
// whose order is decided by the comparison alone. A group that ends up sorted in the buffer
// that is not its home is copied there, once. from and other are the group's places in the two
// buffers; home tells which of them the sorted group must end in.
template <class Before>
void sortByLeadBytes(SortItem* from, SortItem* other, bool homeIsFrom, std::size_t count,
                     std::size_t depth, const Before& before) {
  constexpr std::size_t kCompared = 48;
  while (count > kCompared && depth < kSortLeadSize) {
    std::array<std::uint32_t, 256> sizes{};
    for (std::size_t i = 0; i < count; ++i) {
      ++sizes[leadByte(from[i], depth)];
    }
    // All items alike in this byte (a title that many cards share): on to the next.
    if (sizes[leadByte(from[0], depth)] == count) {
      ++depth;
      continue;
    }
    std::array<std::uint32_t, 256> starts{};
    std::uint32_t at = 0;
    for (std::size_t byte = 0; byte < 256; ++byte) {
      starts[byte] = at;
      at += sizes[byte];
    }
    std::array<std::uint32_t, 256> next = starts;
    for (std::size_t i = 0; i < count; ++i) {
      other[next[leadByte(from[i], depth)]++] = from[i];
    }
    for (std::size_t byte = 0; byte < 256; ++byte) {
      if (sizes[byte] > 0) {
        sortByLeadBytes(other + starts[byte], from + starts[byte], !homeIsFrom, sizes[byte],
                        depth + 1, before);
      }
    }
    return;
  }
  std::sort(from, from + count, before);
  if (!homeIsFrom) {
    std::copy(from, from + count, other);
  }
}

// Sorts the groups of items between groupStarts, each on its own. A large list's groups are
// sorted by several threads at once, each taking the largest group left: the groups share
// nothing but the entries they read, and a list of a million lines spends most of its time
// in them.
template <class Before>
void sortGroups(SortItem* items, const std::array<std::size_t, 257>& groupStarts,
                const Before& before) {
  std::array<std::uint8_t, 256> bySize{};
  std::iota(bySize.begin(), bySize.end(), std::uint8_t{0});
  const auto sizeOf = [&groupStarts](std::size_t byte) {
    return groupStarts[byte + 1] - groupStarts[byte];
  };
  std::sort(bySize.begin(), bySize.end(),
            [&sizeOf](std::uint8_t a, std::uint8_t b) { return sizeOf(a) > sizeOf(b); });
  std::atomic<std::size_t> nextGroup{0};
  const auto work = [&] {
    const std::unique_ptr<SortItem[]> spare =
        std::make_unique_for_overwrite<SortItem[]>(sizeOf(bySize[0]));
    for (std::size_t taken = nextGroup++; taken < bySize.size(); taken = nextGroup++) {
      const std::uint8_t byte = bySize[taken];
      if (sizeOf(byte) > 1) {
        sortByLeadBytes(items + groupStarts[byte], spare.get(), true, sizeOf(byte), 1, before);
      }
    }
  };
  const unsigned threads = summaryThreadsFor(groupStarts[256]);
  forEachSummaryPart(threads, threads, [&work](unsigned, std::size_t, std::size_t) { work(); });
}

// The first byte of a line's run: that of its first title byte, or the zero after a title of
// blanks only.
std::uint8_t firstRunByte(std::string_view line) {
  static const std::array<Folding, 256> kFolding = makeFoldingTable();
  const std::string_view title = line.substr(0, kTitleSize);
  if (title.find_first_not_of(' ') == std::string_view::npos) {
    return 0;
  }
  return static_cast<std::uint8_t>(kFolding[static_cast<unsigned char>(line[0])].bytes[0]);
}

std::vector<std::uint32_t> listOrder(const std::vector<SummaryEntry>& entries,
                                     const SummaryGroupCounts* counts) {
  // Written in full before it is read, so it is not cleared first: the lists of a large file
  // are megabytes, and each one is fresh memory the system must supply.
  const std::size_t count = entries.size();
  std::unique_ptr<SortItem[]> items = std::make_unique_for_overwrite<SortItem[]>(count);
  // The items are placed into groups by the first byte of their runs as they are made, and
  // each group is then sorted by comparing. The groups of a large list are a small part of it
  // each, which the processor's caches hold while it is sorted, where one sort of the whole
  // list fetched its items from memory at every step.
  // A large list's items are made by several threads, each from a part of the entries: each
  // part counts its first bytes (or the build has counted them while it wrote the entries),
  // and its items go to the places of its own that those counts give inside every group, after
  // those of the parts before it.
  const unsigned parts = summaryThreadsFor(count);
  std::vector<std::array<std::size_t, 256>> placeOf(parts);
  if (counts != nullptr && counts->cover(count, parts)) {
    for (unsigned part = 0; part < parts; ++part) {
      placeOf[part] = counts->sizesOf(part);
    }
  } else {
    forEachSummaryPart(count, parts, [&](unsigned part, std::size_t begin, std::size_t end) {
      std::array<std::size_t, 256>& sizes = placeOf[part];
      sizes.fill(0);
      for (std::size_t i = begin; i < end; ++i) {
        ++sizes[firstRunByte(entries[i].line())];
      }
    });
  }
  std::array<std::size_t, 257> groupStarts{};
  std::size_t at = 0;
  for (std::size_t byte = 0; byte < 256; ++byte) {
    groupStarts[byte] = at;
    for (std::array<std::size_t, 256>& sizes : placeOf) {
      const std::size_t size = sizes[byte];
      sizes[byte] = at;
      at += size;
    }
  }
  groupStarts[256] = at;
  forEachSummaryPart(count, parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    std::array<std::size_t, 256>& next = placeOf[part];
    SortKey key;
    for (std::size_t i = begin; i < end; ++i) {
      makeSortKey(key, entries[i].line());
      fillSortItem(items[next[key[0]]++], key, static_cast<std::uint32_t>(i));
    }
  });
  const auto before = [&entries](const SortItem& a, const SortItem& b) {
    for (std::size_t word = 0; word < a.lead.size(); ++word) {
      if (a.lead[word] != b.lead[word]) {
        return a.lead[word] < b.lead[word];
      }
    }
    if (leadEndsTitle(a)) {
      // Both titles fold alike and end in the lead, so the runs go on with the columns after
      // the titles, the part in the lead being alike as well.
      const char* lineA = entries[a.index].bytes.data();
      const char* lineB = entries[b.index].bytes.data();
      if (const int byRest = std::memcmp(lineA + kTitleSize, lineB + kTitleSize, kRestSize);
          byRest != 0) {
        return byRest < 0;
      }
      if (const int byLine = std::memcmp(lineA, lineB, kSummaryLineWidth); byLine != 0) {
        return byLine < 0;
      }
      return a.index < b.index;
    }
    const std::string_view lineA = entries[a.index].line();
    const std::string_view lineB = entries[b.index].line();
    if (lineA == lineB) {
      return a.index < b.index;
    }
    return tiedLeadBefore(lineA, lineB);
  };
  sortGroups(items.get(), groupStarts, before);
  std::vector<std::uint32_t> order(count);
  forEachSummaryPart(count, parts, [&](unsigned, std::size_t begin, std::size_t end) {
    for (std::size_t place = begin; place < end; ++place) {
      order[place] = items[place].index;
    }
  });
  return order;
}

} // namespace

SummaryGroupCounts::SummaryGroupCounts(std::size_t count, unsigned parts)
    : m_count(count), m_parts(parts) {}

void SummaryGroupCounts::countPart(unsigned part, const SummaryEntry* begin,
                                   const SummaryEntry* end) {
  Part& counted = m_parts[part];
  for (const SummaryEntry* entry = begin; entry != end; ++entry) {
    ++counted.sizes[firstRunByte(entry->line())];
    counted.titleWithZeroByte = counted.titleWithZeroByte || titleHoldsZeroByte(*entry);
  }
}

bool SummaryGroupCounts::anyTitleWithZeroByte() const {
  return std::any_of(m_parts.begin(), m_parts.end(),
                     [](const Part& part) { return part.titleWithZeroByte; });
}

bool summaryLineBefore(std::string_view a, std::string_view b) {
  return keyBefore(orderKey(a), orderKey(b));
}

std::vector<std::uint32_t> summaryOrder(const std::vector<SummaryEntry>& entries,
                                        const SummaryGroupCounts* counts) {
  const bool zeroByte =
      counts != nullptr && counts->cover(entries.size(), summaryThreadsFor(entries.size()))
          ? counts->anyTitleWithZeroByte()
          : std::any_of(entries.begin(), entries.end(), titleHoldsZeroByte);
  if (!zeroByte) {
    return listOrder(entries, counts);
  }
  // Each key is made once, not once per comparison.
  std::vector<OrderKey> keys;
  keys.reserve(entries.size());
  for (const SummaryEntry& entry : entries) {
    keys.push_back(orderKey(entry.line()));
  }
  std::vector<std::uint32_t> order(entries.size());
  std::iota(order.begin(), order.end(), std::uint32_t{0});
  std::stable_sort(order.begin(), order.end(), [&keys](std::uint32_t a, std::uint32_t b) {
    return keyBefore(keys[a], keys[b]);
  });
  return order;
}

void sortSummaryEntries(std::vector<SummaryEntry>& entries, const SummaryGroupCounts* counts) {
  const std::vector<std::uint32_t> order = summaryOrder(entries, counts);
  // The entries are gathered into a list in the new order. Each read is one the memory cannot
  // have ready, but the reads do not wait for each other, and the next few are asked for ahead;
  // moving the entries in place along the cycles of the order made every read wait for the one
  // before it, which at a million cards cost more than the sort.
  const std::size_t count = entries.size();
  std::vector<SummaryEntry> sorted;
  sorted.reserve(count);
  for (std::size_t place = 0; place < count; ++place) {
    if (place + kSummaryReadAhead < count) {
      __builtin_prefetch(&entries[order[place + kSummaryReadAhead]]);
    }
    sorted.push_back(entries[order[place]]);
  }
  entries.swap(sorted);
}

} // namespace zarvo
