#include "core/appended_cards.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/error_report.h"
#include "core/number_reading.h"

namespace zarvo {
namespace {

// Where the mark stands in record 1: after the count, in the reserved bytes.
constexpr std::size_t kMarkOffset = 4;
constexpr std::array<std::uint8_t, 12> kMarkText = {0x00, 0x1B, 'Z', 'R', 'V', ' ',
                                                    'a',  'p',  'p', 'e', 'n', 'd'};
constexpr std::size_t kFromOffset = kMarkOffset + kMarkText.size(); // 16
constexpr std::size_t kToOffset = kFromOffset + 4;                  // 20
constexpr std::size_t kCrcOffset = kToOffset + 4;                   // 24
constexpr std::size_t kMarkEnd = kCrcOffset + 4;                    // 28

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  return ~crc;
}

// Record 1 with the mark's bytes blank again, whatever else it holds.
Record withoutMark(Record record) {
  if (readAppendMark(record)) {
    std::fill(record.begin() + kMarkOffset, record.begin() + kMarkEnd, std::uint8_t{' '});
  }
  return record;
}

// Whether what lies after the highest card may go: removed cards only (what a save or a
// removal that did not finish leaves), or anything when the mark says an import left it.
Result<bool> onlyLeftoversAfter(RecordFile& file, const Record& record1, std::int32_t lesatz,
                                std::int64_t length) {
  const std::optional<AppendMark> mark = readAppendMark(record1);
  if (mark && mark->from == lesatz) {
    return true;
  }
  return onlyDeletedCardsAfter(file, lesatz, length);
}

} // namespace

CardRecords encodeCardRecords(const Card& card) {
  CardRecords bytes{};
  const Record head = encodeCardHeadRecord(
      makeCardHeadRecord(card.title, card.sumanz, card.effAvgPrice, card.cardTotal, card.yieldPa));
  std::copy(head.begin(), head.end(), bytes.begin());
  for (int g = 0; g < kLineGroupsPerCard; ++g) {
    LineGroupRecord group;
    for (std::size_t s = 0; s < kLineSlotsPerRecord; ++s) {
      const CardLine& line = card.line(3 * g + static_cast<int>(s) + 1);
      // An empty place is written as a blank code and zeros, whatever numbers a load that
      // left a line out may still have kept there.
      if (line.used()) {
        group.lineSlots[s] = LineSlot{fileCode(line.kind), line.number, line.day,
                                      line.month,          line.year,   toSingle(line.lineTotal)};
      }
    }
    const Record record = encodeLineGroupRecord(group);
    std::copy(record.begin(), record.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(kRecordSize) * (g + 1));
  }
  return bytes;
}

std::optional<AppendMark> readAppendMark(const Record& record1) {
  if (!std::equal(kMarkText.begin(), kMarkText.end(), record1.begin() + kMarkOffset)) {
    return std::nullopt;
  }
  const std::span<const std::uint8_t> bytes(record1);
  if (static_cast<std::uint32_t>(loadInt32(bytes, kCrcOffset)) != crc32(bytes.first(kCrcOffset))) {
    return std::nullopt;
  }
  const AppendMark mark{loadInt32(bytes, kFromOffset), loadInt32(bytes, kToOffset)};
  if (mark.from < 0 || mark.from % kRecordsPerCard != 0 || mark.to <= mark.from ||
      mark.to % kRecordsPerCard != 0) {
    return std::nullopt;
  }
  return mark;
}

Record markedCountRecord(const CountRecord& count, std::int32_t to) {
  Record record = encodeCountRecord(count);
  std::copy(kMarkText.begin(), kMarkText.end(), record.begin() + kMarkOffset);
  storeInt32(record, kFromOffset, count.lesatz);
  storeInt32(record, kToOffset, to);
  storeInt32(record, kCrcOffset,
             static_cast<std::int32_t>(crc32(std::span<const std::uint8_t>(record).first(24))));
  return record;
}

void AppendedCards::add(const Card& card) {
  const CardRecords records = encodeCardRecords(card);
  m_bytes.insert(m_bytes.end(), records.begin(), records.end());
}

std::int64_t freeCardPositions(std::int32_t lesatz) {
  return std::max<std::int64_t>(0, kMaxCardNumber - lesatz / kRecordsPerCard);
}

Status dropAppendLeftovers(RecordFile& file) {
  Result<Record> record1 = readRecordOne(file);
  if (!record1.ok()) {
    return record1.error();
  }
  const std::optional<AppendMark> mark = readAppendMark(record1.value());
  if (!mark) {
    return okStatus();
  }
  const std::int32_t lesatz = decodeCountRecord(record1.value()).lesatz;
  Record cleared = withoutMark(record1.value());
  if (mark->from != lesatz && (lesatz == mark->to || lesatz % kRecordsPerCard != 0)) {
    // The count was being written when the import stopped (only the end writes it, after
    // the cards were on the disk), and part of it stands: the import is finished with the
    // count it was going to write.
    Result<std::int64_t> length = file.length();
    if (!length.ok()) {
      return length.error();
    }
    if (length.value() >= fileSizeForLesatz(mark->to)) {
      storeInt32(cleared, 0, mark->to);
      return writeAndSync(file, 0, cleared);
    }
  }
  if (mark->from == lesatz) {
    Result<std::int64_t> length = file.length();
    if (!length.ok()) {
      return length.error();
    }
    if (length.value() > fileSizeForLesatz(lesatz)) {
      Status cut = file.truncate(fileSizeForLesatz(lesatz));
      if (!cut.ok()) {
        return cut;
      }
      Status synced = file.sync();
      if (!synced.ok()) {
        return synced;
      }
    }
  }
  // The cut is on the disk before the mark goes: a crash in between leaves a mark with
  // nothing after the highest card, which the next change clears.
  return writeAndSync(
      file, static_cast<std::int64_t>(kMarkOffset),
      std::span<const std::uint8_t>(cleared).subspan(kMarkOffset, kMarkEnd - kMarkOffset));
}

AppendResult appendCards(PortfolioState& state, const AppendedCards& cards) {
  const auto notAppended = [](Error error) {
    return AppendResult{AppendOutcome::NotAppended, 0,
                        FileReport::errorReport(kSpeichernPrefix, std::move(error))};
  };
  if (!state.file) {
    return notAppended(noPortfolioOpen());
  }
  RecordFile& file = *state.file;
  Status locked = file.beginChange();
  if (!locked.ok()) {
    return notAppended(locked.error());
  }
  ChangeGuard change(file);

  Result<Record> read1 = readRecordOne(file);
  if (!read1.ok()) {
    return notAppended(read1.error());
  }
  const Record record1 = read1.value();
  const CountRecord count = decodeCountRecord(record1);
  const std::int32_t lesatz = count.lesatz;
  Result<std::int64_t> length = lengthForCount(file, lesatz);
  if (!length.ok()) {
    return notAppended(length.error());
  }
  const std::int64_t oldSize = fileSizeForLesatz(lesatz);
  Result<bool> onlyLeftovers = onlyLeftoversAfter(file, record1, lesatz, length.value());
  if (!onlyLeftovers.ok()) {
    return notAppended(onlyLeftovers.error());
  }
  if (!onlyLeftovers.value()) {
    return notAppended(damagedFile("it holds cards after the highest card that record 1 counts "
                                   "(zrvtool check names them); nothing is appended over them"));
  }
  const auto added = static_cast<std::int64_t>(cards.count());
  if (added == 0) {
    return AppendResult{AppendOutcome::Appended, lesatz / kRecordsPerCard + 1, std::nullopt};
  }
  if (added > freeCardPositions(lesatz)) {
    return notAppended(Error{kErrorOverflow, "the file has room for " +
                                                 std::to_string(freeCardPositions(lesatz)) +
                                                 " more cards, not " + std::to_string(added)});
  }
  const auto newLesatz = static_cast<std::int32_t>(lesatz + added * kRecordsPerCard);

  // Whatever goes wrong before the count is on the disk, the file is put back as it was: its
  // old length, record 1 as read.
  const auto putBack = [&](Error error) {
    Status back = file.writeAt(0, record1);
    if (back.ok()) {
      back = file.truncate(std::min(length.value(), oldSize));
    }
    if (back.ok()) {
      back = file.sync();
    }
    AppendResult result = notAppended(std::move(error));
    if (!back.ok()) {
      result.outcome = AppendOutcome::NotPutBack;
    }
    return result;
  };
  // Leftovers after the highest card go first, so that the file ends where the cards go on.
  if (length.value() > oldSize) {
    Status cut = file.truncate(oldSize);
    if (!cut.ok()) {
      return putBack(cut.error());
    }
  }
  const Record marked = markedCountRecord(count, newLesatz);
  Status written = file.writeAt(0, marked);
  if (written.ok()) {
    written = file.writeAt(oldSize, cards.bytes());
  }
  if (written.ok()) {
    written = file.sync();
  }
  if (!written.ok()) {
    return putBack(written.error());
  }
  // The one write that makes the import visible: the new count, and the reserved bytes as
  // they were read (without a mark an earlier import left there).
  Record committed = withoutMark(record1);
  storeInt32(committed, 0, newLesatz);
  Status counted = writeAndSync(file, 0, committed);
  if (!counted.ok()) {
    return putBack(counted.error());
  }
  state.lesatz = newLesatz;
  AppendResult result{AppendOutcome::Appended, lesatz / kRecordsPerCard + 1, std::nullopt};
  // A change that was made is reported as made; but if the name stands for another file by
  // now, the cards went into the one that was moved away, and the user must know.
  if (!file.checkStillNamed().ok()) {
    change.endNow();
    result.outcome = AppendOutcome::MovedAway;
    result.report = FileReport::errorReport(kSpeichernPrefix,
                                            fileMovedAway(state, "the cards were imported into"));
  }
  return result;
}

} // namespace zarvo
