// Portfolio files for tests: a temporary folder per test, whole-file reads and writes, and a
// builder that lays out a file's bytes from cards given slot by slot, damaged ones included.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/file_format.h"

namespace zarvo {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zarvo-test-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    m_path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string file(const std::string& name) const { return (m_path / name).string(); }
  // The names in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
      result.push_back(entry.path().filename().string());
    }
    std::sort(result.begin(), result.end());
    return result;
  }

private:
  std::filesystem::path m_path;
};

inline std::optional<Bytes> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeWholeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline LineSlot slot(char code, std::int16_t number, std::int16_t day, std::int16_t month,
                     std::int16_t year, float lineTotal) {
  return LineSlot{code, number, day, month, year, lineTotal};
}

inline LineSlot carryOverSlot(float lineTotal) {
  return LineSlot{'U', 0, 0, 0, 0, lineTotal};
}

// The bytes of a portfolio file, card by card. lesatz follows the cards added unless set.
class FileBuilder {
public:
  FileBuilder& card(const std::string& title, const std::vector<LineSlot>& lines,
                    float yieldPa = 0.0f) {
    CardHeadRecord head;
    head.title = title;
    head.yieldPa = yieldPa;
    Bytes bytes;
    append(bytes, encodeCardHeadRecord(head));
    for (int g = 0; g < kLineGroupsPerCard; ++g) {
      LineGroupRecord group;
      for (std::size_t s = 0; s < kLineSlotsPerRecord; ++s) {
        const std::size_t place = static_cast<std::size_t>(g) * kLineSlotsPerRecord + s;
        if (place < lines.size()) {
          group.lineSlots[s] = lines[place];
        }
      }
      append(bytes, encodeLineGroupRecord(group));
    }
    m_cards.push_back(bytes);
    return *this;
  }
  // A deleted card: byte 255 over the first byte of its title.
  FileBuilder& deletedCard(const std::string& title = "Gone") {
    card(title, {slot('K', 1, 1, 1, 1990, -10.0f)});
    m_cards.back()[0] = kDeletedMark;
    return *this;
  }
  FileBuilder& lesatz(std::int32_t value) {
    m_lesatz = value;
    return *this;
  }
  FileBuilder& countReserved(const CountReserved& reserved) {
    m_reserved = reserved;
    return *this;
  }

  Bytes bytes() const {
    const auto header = newFileHeaderBlock();
    Bytes result(header.begin(), header.end());
    CountRecord count;
    count.lesatz = m_lesatz.value_or(static_cast<std::int32_t>(m_cards.size()) * kRecordsPerCard);
    count.reserved = m_reserved;
    const Record record1 = encodeCountRecord(count);
    std::copy(record1.begin(), record1.end(), result.begin());
    for (const Bytes& card : m_cards) {
      result.insert(result.end(), card.begin(), card.end());
    }
    return result;
  }

private:
  static void append(Bytes& bytes, const Record& record) {
    bytes.insert(bytes.end(), record.begin(), record.end());
  }

  std::vector<Bytes> m_cards;
  std::optional<std::int32_t> m_lesatz;
  CountReserved m_reserved = kBlankCountReserved;
};

// Record n of a file's bytes (1-based), or nothing when the file does not hold it whole.
inline std::optional<Record> recordAt(const Bytes& bytes, std::int32_t n) {
  const auto start = static_cast<std::size_t>(recordOffset(n));
  if (start + kRecordSize > bytes.size()) {
    return std::nullopt;
  }
  Record record;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), kRecordSize, record.begin());
  return record;
}

} // namespace zarvo
