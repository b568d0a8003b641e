// The damaged portfolio files the reliability tests put before the program: each one made from
// a sound three-card file by the damage a disk, a crash, another program or a user's
// permissions can do, with what the program must say about it.
//
// A file that opens must be read without harm; one that does not must be refused with the
// program's own message; the check must name what is wrong with it (or pass it, for the few
// that only look odd: a deleted card in an odd place, a title of byte 0xFF).
#pragma once

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/file_format.h"
#include "core/portfolio_fixtures.h"

namespace zarvo {

// How opening the file (File, Open) ends.
enum class Opening {
  Opens,         // the file state: the program works with it
  NotPortfolio,  // "exists, but is no Zarvo portfolio file !"
  SystemRefuses, // the error report of Sub_valdatei: the system did not open it
};

// What stands under the file's name.
enum class Placing {
  File,      // a file of the bytes
  Folder,    // a folder
  NoReading, // the bytes, with every permission taken away
  NoWriting, // the bytes, readable only
};

struct DamagedPortfolio {
  std::string name; // a test name: letters, digits and underscores
  Bytes bytes;
  Placing placing = Placing::File;
  Opening opening = Opening::Opens;
  // A part of a line the check gives about it; empty when the check passes the file.
  std::string problem;
  // The check cannot read the file at all; problem is then a part of the failure's text.
  bool checkFails = false;
  // The number of cards the check counts when it passes the file.
  int cards = 0;
};

// Test output names the case, not its bytes.
inline void PrintTo(const DamagedPortfolio& damaged, std::ostream* out) {
  *out << damaged.name;
}

inline const Bytes& soundPortfolio() {
  static const Bytes bytes =
      FileBuilder()
          .card("Alpha", {slot('K', 10, 1, 2, 1995, -1000.0f), slot('D', 10, 1, 6, 1995, 25.0f),
                          slot('V', 4, 1, 3, 1996, 600.0f)})
          .card("Beta", {carryOverSlot(150.0f), slot('K', 20, 2, 1, 1997, -2000.0f)})
          .card("Gamma", {slot('K', 7, 3, 3, 1998, -700.0f)})
          .bytes();
  return bytes;
}

namespace damage {

inline Bytes cut(std::size_t size) {
  const Bytes& sound = soundPortfolio();
  return Bytes(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(size));
}

inline Bytes withLesatz(std::int32_t lesatz) {
  Bytes bytes = soundPortfolio();
  storeInt32(bytes, 0, lesatz);
  return bytes;
}

// The sound file with one line slot replaced.
inline Bytes withSlot(int card, int place, const LineSlot& line) {
  Bytes bytes = soundPortfolio();
  const int group = (place - 1) / 3 + 1;
  const auto start = static_cast<std::size_t>(recordOffset(lineGroupRecordOfCard(card, group)));
  Record record;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), kRecordSize, record.begin());
  LineGroupRecord decoded = decodeLineGroupRecord(record);
  decoded.lineSlots[static_cast<std::size_t>((place - 1) % 3)] = line;
  record = encodeLineGroupRecord(decoded);
  std::copy(record.begin(), record.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start));
  return bytes;
}

inline Bytes withTitleBytes(Bytes bytes, int card, std::size_t from, std::uint8_t value) {
  const auto start = static_cast<std::size_t>(recordOffset(headRecordOfCard(card)));
  for (std::size_t i = from; i < kTitleSize; ++i) {
    bytes[start + i] = value;
  }
  return bytes;
}

inline Bytes withCard(Bytes bytes, const std::string& title, const std::vector<LineSlot>& lines) {
  const Bytes card = FileBuilder().card(title, lines).bytes();
  bytes.insert(bytes.end(), card.begin() + kHeaderBlockSize, card.end());
  storeInt32(bytes, 0, static_cast<std::int32_t>(bytes.size() / kRecordSize) - 6);
  return bytes;
}

// The line group records of card 2 overwritten with noise that is the same on every run.
inline Bytes withNoise() {
  Bytes bytes = soundPortfolio();
  std::uint32_t state = 12345;
  const auto start = static_cast<std::size_t>(recordOffset(lineGroupRecordOfCard(2, 1)));
  for (std::size_t i = start; i < start + 6 * kRecordSize; ++i) {
    state = state * 1103515245u + 12345u;
    bytes[i] = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

} // namespace damage

inline std::vector<DamagedPortfolio> damagedPortfolios() {
  using namespace damage;
  const Bytes& sound = soundPortfolio();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // A card appended by a save that was killed before the count took it in: still marked as
  // deleted, after the highest card.
  Bytes leftover = withCard(sound, "Delta", {slot('K', 1, 1, 1, 2000, -1.0f)});
  storeInt32(leftover, 0, 21);
  leftover[static_cast<std::size_t>(recordOffset(28))] = kDeletedMark;
  Bytes trailing = sound;
  trailing.resize(sound.size() + 17, 0x20);
  Bytes foreign;
  for (int i = 0; i < 25; ++i) {
    for (char c : std::string("A letter, not a portfolio.\n")) {
      foreign.push_back(static_cast<std::uint8_t>(c));
    }
  }
  Bytes outOfOrder = FileBuilder()
                         .card("Alpha", {slot('K', 10, 1, 2, 1995, -1000.0f)})
                         .card("Mixed", {slot('K', 5, 1, 1, 1999, -500.0f), LineSlot{},
                                         slot('V', 5, 1, 1, 1998, 600.0f), carryOverSlot(10.0f),
                                         carryOverSlot(20.0f)})
                         .bytes();
  return {
      // An empty file is no portfolio, and it is the user's: refused and left as it is.
      {"zero_length", Bytes{}, Placing::File, Opening::NotPortfolio, "the file is empty"},
      {"truncated_header", cut(100), Placing::File, Opening::NotPortfolio,
       "record 6 does not start with \"initok\""},
      {"header_cut_inside_the_signature_record", cut(230), Placing::File, Opening::Opens,
       "the file size 230 bytes is not a whole number of 40-byte records"},
      {"truncated_last_card", cut(sound.size() - 100), Placing::File, Opening::Opens,
       "card 3: 3 of its 7 records are missing at the end of the file"},
      {"last_head_record_cut", cut(20 * kRecordSize + 20), Placing::File, Opening::Opens,
       "record 1: the highest card's record number 21 (card 3) lies beyond the end of the "
       "file"},
      {"trailing_part_record", trailing, Placing::File, Opening::Opens,
       "the file size 1097 bytes is not a whole number of 40-byte records"},
      {"lesatz_odd", withLesatz(13), Placing::File, Opening::Opens,
       "record 1: the highest card's record number 13 is not a multiple of 7"},
      {"lesatz_negative", withLesatz(-7), Placing::File, Opening::Opens,
       "record 1: the highest card's record number -7 is negative"},
      {"lesatz_most_negative", withLesatz(std::numeric_limits<std::int32_t>::min()), Placing::File,
       Opening::Opens, "is negative"},
      {"lesatz_huge", withLesatz(2147483646), Placing::File, Opening::Opens,
       "record 1: the highest card's record number 2147483646 (card 306783378) lies beyond the "
       "end of the file"},
      {"lesatz_beyond_the_end", withLesatz(35), Placing::File, Opening::Opens,
       "record 1: the highest card's record number 35 (card 5) lies beyond the end of the file"},
      {"lesatz_below_the_last_card", withLesatz(14), Placing::File, Opening::Opens,
       "the file size 1080 bytes does not match record 1, whose highest card 2 needs 800 bytes"},
      {"garbage_kind_code", withSlot(2, 2, slot('X', 20, 2, 1, 1997, -2000.0f)), Placing::File,
       Opening::Opens, "card 2: line 2: unknown kind code 'X'"},
      {"zero_kind_code", withSlot(3, 1, LineSlot{'\0', 7, 3, 3, 1998, -700.0f}), Placing::File,
       Opening::Opens, "card 3: line 1: unknown kind code byte 0x00"},
      {"noise_in_a_card", withNoise(), Placing::File, Opening::Opens, "card 2: line 1: "},
      {"impossible_date", withSlot(1, 3, slot('V', 4, 31, 2, 1996, 600.0f)), Placing::File,
       Opening::Opens, "card 1: line 3: impossible date 31.2.1996"},
      {"no_date_at_all", withSlot(3, 1, slot('K', 7, 0, 0, 0, -700.0f)), Placing::File,
       Opening::Opens, "card 3: line 1: impossible date 0.0.0"},
      {"date_beyond_the_calendar", withSlot(1, 1, slot('K', 10, -5, 13, 32767, -1000.0f)),
       Placing::File, Opening::Opens, "card 1: line 1: impossible date -5.13.32767"},
      {"negative_share_number", withSlot(3, 1, slot('K', -5, 3, 3, 1998, -700.0f)), Placing::File,
       Opening::Opens, "card 3: line 1: number of shares -5 is outside 1 to 32767"},
      {"shares_beyond_the_count",
       withCard(sound, "Many",
                {slot('K', 30000, 1, 1, 2000, -1.0f), slot('K', 30000, 2, 1, 2000, -1.0f)}),
       Placing::File, Opening::Opens,
       "card 4: the shares held add up to 60000, outside the -32768 to 32767 a card can count"},
      {"amount_not_a_number", withSlot(1, 2, slot('D', 10, 1, 6, 1995, nan)), Placing::File,
       Opening::Opens, "card 1: line 2: the amount is no finite number"},
      {"amount_infinite", withSlot(2, 1, carryOverSlot(-inf)), Placing::File, Opening::Opens,
       "card 2: line 1: the amount is no finite number"},
      {"lines_out_of_order", outOfOrder, Placing::File, Opening::Opens,
       "card 2: line 3: used after the empty line 2"},
      {"title_of_bytes_0xFF_in_the_middle", withTitleBytes(sound, 2, 0, 0xFF), Placing::File,
       Opening::Opens, "", false, 2},
      {"title_of_bytes_0xFF_on_the_highest_card", withTitleBytes(sound, 3, 0, 0xFF), Placing::File,
       Opening::Opens, "", false, 2},
      {"title_ending_in_bytes_0xFF", withTitleBytes(sound, 1, 5, 0xFF), Placing::File,
       Opening::Opens, "", false, 3},
      {"leftover_of_a_killed_append", leftover, Placing::File, Opening::Opens, "", false, 3},
      {"another_programs_file", foreign, Placing::File, Opening::NotPortfolio,
       "record 6 does not start with \"initok\""},
      {"a_folder_in_place_of_the_file",
       {},
       Placing::Folder,
       Opening::NotPortfolio,
       "is no regular file",
       true},
      {"no_read_permission", sound, Placing::NoReading, Opening::SystemRefuses, "Permission denied",
       true},
      // The content is sound; the program opens a portfolio for writing, so it refuses it and
      // says why, while the check and the commands that only read pass it.
      {"no_write_permission", sound, Placing::NoWriting, Opening::SystemRefuses, "", false, 3},
  };
}

// Puts the damaged file under path. Gives the reason when the test cannot make the damage
// felt: a process that permissions do not stop (root) reads and writes whatever the mode says.
inline std::optional<std::string> placeDamaged(const DamagedPortfolio& damaged,
                                               const std::string& path) {
  switch (damaged.placing) {
  case Placing::Folder:
    std::filesystem::create_directory(path);
    return std::nullopt;
  case Placing::File:
    writeWholeFile(path, damaged.bytes);
    return std::nullopt;
  case Placing::NoReading:
  case Placing::NoWriting:
    break;
  }
  writeWholeFile(path, damaged.bytes);
  const bool reading = damaged.placing == Placing::NoReading;
  ::chmod(path.c_str(), reading ? 0 : 0444);
  const int fd = ::open(path.c_str(), reading ? O_RDONLY : O_RDWR);
  if (fd < 0) {
    return std::nullopt;
  }
  ::close(fd);
  return std::string("the permissions do not stop this process (it runs as root or with the "
                     "right to override them), so the file is no damage to it");
}

} // namespace zarvo
