#include "core/portfolio_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/appended_cards.h"
#include "core/card.h"
#include "core/date.h"
#include "core/file_format.h"
#include "core/portfolio_file.h"
#include "core/stored_card.h"

namespace zarvo {
namespace {

constexpr std::size_t kCardSize = kStoredCardSize;

// Takes plain numbers and not a Date, because it must also write dates that do not exist, such as
// 31.2.2023.
std::string dateText(int day, int month, int year) {
  return std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year);
}

// Printable characters are quoted; blanks, control bytes and bytes from 0x7F up are written in
// hex, 0x07 as "byte 0x07". The cast to unsigned keeps the shift from giving a negative index
// where char is signed.
std::string codeText(char code) {
  const auto byte = static_cast<unsigned char>(code);
  if (byte > 0x20 && byte < 0x7F) {
    return std::string("'") + code + "'";
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0x0F];
}

// The order of lines of the same date: purchase, dividend/fee, sale.
int sameDateRank(LineKind kind) {
  switch (kind) {
  case LineKind::Purchase:
    return 0;
  case LineKind::DividendFee:
    return 1;
  case LineKind::Sale:
    return 2;
  case LineKind::None:
  case LineKind::CarryOver:
    break;
  }
  // Not reached from checkCardLines, which leaves lines of these two kinds before it compares
  // dates.
  return -1;
}

std::string lowerKindWord(LineKind kind) {
  switch (kind) {
  case LineKind::Purchase:
    return "purchase";
  case LineKind::Sale:
    return "sale";
  case LineKind::DividendFee:
    return "dividend/fee";
  case LineKind::CarryOver:
    return "carry-over";
  case LineKind::None:
    break;
  }
  return "empty";
}

// The last line with a possible date, kept so that the next one can be compared with it and its
// place named.
struct DatedLine {
  int place;
  Date date;
  LineKind kind;
};

// Hands every problem on and counts it.
class Problems {
public:
  Problems(const ProblemSink& sink, CheckTally& tally) : m_sink(sink), m_tally(tally) {}
  void push_back(const std::string& problem) {
    ++m_tally.problemCount;
    m_sink(problem);
  }

private:
  const ProblemSink& m_sink;
  CheckTally& m_tally;
};

void checkCardLines(int cardNumber, const std::array<LineSlot, kMaxLines>& slots,
                    Problems& problems) {
  const std::string card = "card " + std::to_string(cardNumber) + ": ";
  int emptySince = 0;
  int carryOvers = 0;
  std::int32_t shares = 0;
  std::optional<DatedLine> previous;
  for (int place = 1; place <= kMaxLines; ++place) {
    const LineSlot& slot = slots[static_cast<std::size_t>(place - 1)];
    const std::string line = card + "line " + std::to_string(place) + ": ";
    if (slot.code == ' ') {
      if (emptySince == 0) {
        emptySince = place;
      }
      continue;
    }
    if (emptySince != 0) {
      problems.push_back(line + "used after the empty line " + std::to_string(emptySince));
      emptySince = 0;
    }
    const LineKind kind = kindFromFileCode(slot.code);
    // The card window takes only finite amounts; an infinite or undefined one would make every
    // total it enters undefined as well.
    if (kind != LineKind::None && !std::isfinite(slot.lineTotal)) {
      problems.push_back(line + "the amount is no finite number");
    }
    switch (kind) {
    case LineKind::None:
      problems.push_back(line + "unknown kind code " + codeText(slot.code));
      continue;
    case LineKind::CarryOver:
      ++carryOvers;
      if (carryOvers > 1) {
        problems.push_back(line + "a second carry-over line (a card has at most one)");
      } else if (place != 1) {
        problems.push_back(line + "the carry-over line is not line 1");
      }
      continue;
    case LineKind::Purchase:
      shares += slot.number;
      break;
    case LineKind::Sale:
      shares -= slot.number;
      break;
    case LineKind::DividendFee:
      break;
    }
    if (slot.number < 1) {
      problems.push_back(line + "number of shares " + std::to_string(slot.number) +
                         " is outside 1 to 32767");
    }
    const std::optional<Date> date = Date::fromYmd(slot.year, slot.month, slot.day);
    if (!date) {
      problems.push_back(line + "impossible date " + dateText(slot.day, slot.month, slot.year));
      continue;
    }
    if (previous) {
      if (*date < previous->date) {
        problems.push_back(
            line + "dated " + dateText(date->day(), date->month(), date->year()) +
            ", before line " + std::to_string(previous->place) + " of " +
            dateText(previous->date.day(), previous->date.month(), previous->date.year()));
      } else if (*date == previous->date && sameDateRank(kind) < sameDateRank(previous->kind)) {
        problems.push_back(line + "a " + lowerKindWord(kind) + " after a " +
                           lowerKindWord(previous->kind) +
                           " of the same date (the order is purchase, dividend/fee, sale)");
      }
    }
    previous = DatedLine{place, *date, kind};
  }
  // The card window keeps the shares held within the 16-bit count of the card; beyond it the
  // totals can only show the nearest limit.
  if (shares < std::numeric_limits<std::int16_t>::min() ||
      shares > std::numeric_limits<std::int16_t>::max()) {
    problems.push_back(card + "the shares held add up to " + std::to_string(shares) +
                       ", outside the -32768 to 32767 a card can count");
  }
}

} // namespace

Result<CheckTally> checkPortfolio(RecordFile& file, const ProblemSink& sink) {
  CheckTally report;
  Problems problems(sink, report);
  Result<std::int64_t> lengthRead = file.length();
  if (!lengthRead.ok()) {
    return lengthRead.error();
  }
  const std::int64_t length = lengthRead.value();
  if (length == 0) {
    problems.push_back("the file is empty");
    return report;
  }
  const std::string notWholeRecords =
      "the file size " + std::to_string(length) + " bytes is not a whole number of 40-byte records";
  Record record6{};
  Result<std::size_t> got = file.readAt(recordOffset(6), record6);
  if (!got.ok()) {
    return got.error();
  }
  if (!hasPortfolioSignature(record6)) {
    if (length % static_cast<std::int64_t>(kRecordSize) != 0) {
      problems.push_back(notWholeRecords);
    }
    problems.push_back("record 6 does not start with \"initok\": this is no Zarvo portfolio file");
    return report;
  }
  // Record 6 is whole, so record 1 is too.
  const Result<Record> readOne = readRecordOne(file);
  if (!readOne.ok()) {
    return readOne.error();
  }
  const Record& record1 = readOne.value();
  const std::int32_t lesatz = decodeCountRecord(record1).lesatz;
  // The cards checked: up to the count, or, for a count that stands for no card position, up
  // to the count the next change writes in its place.
  std::int64_t lastCard = lesatz;
  bool wholeRecordsNeeded = true;
  std::optional<std::string> countProblem;
  const std::string highest =
      "record 1: the highest card's record number " + std::to_string(lesatz);
  if (lesatz < 0 || lesatz % kRecordsPerCard != 0) {
    Result<std::int32_t> shown = countTheCardsShow(file);
    if (!shown.ok()) {
      return shown.error();
    }
    lastCard = shown.value();
    countProblem = highest + (lesatz < 0 ? " is negative" : " is not a multiple of 7") +
                   ", which a count write cut short leaves; the next save or removal writes "
                   "the count the cards show (card " +
                   std::to_string(shown.value() / kRecordsPerCard) + ")";
  } else {
    const std::int64_t expected = fileSizeForLesatz(lesatz);
    if (expected > length) {
      countProblem = highest + " (card " + std::to_string(lesatz / kRecordsPerCard) +
                     ") lies beyond the end of the file: " + std::to_string(expected) +
                     " bytes needed, " + std::to_string(length) + " found";
    } else if (const std::optional<AppendMark> mark = readAppendMark(record1);
               expected < length && mark && mark->from == lesatz) {
      // Record 1 marks an import that did not finish: what lies after the highest card is its
      // cards, which no reader sees and the next change cuts off.
      wholeRecordsNeeded = false;
      report.notes.push_back("note: " + std::to_string(length - expected) +
                             " bytes after the highest card hold the cards of an import that "
                             "did not finish; no reader sees them, and the next change cuts "
                             "them off");
    } else if (expected < length) {
      // Removed cards after the highest one are what a removal or an append that did not
      // finish leaves (see Sub_speichern, Sub_markdeleted): no reader sees them, and the next
      // save or removal cuts them off. Anything else there is damage.
      const Result<bool> onlyRemoved = onlyDeletedCardsAfter(file, lesatz, length);
      if (!onlyRemoved.ok()) {
        return onlyRemoved.error();
      }
      if (onlyRemoved.value()) {
        wholeRecordsNeeded = false;
        report.notes.push_back("note: " + std::to_string(length - expected) +
                               " bytes after the highest card hold only removed cards, left "
                               "by a save or a removal that did not finish; the next save or "
                               "removal cuts them off");
      } else {
        countProblem = "the file size " + std::to_string(length) +
                       " bytes does not match record 1, whose highest card " +
                       std::to_string(lesatz / kRecordsPerCard) + " needs " +
                       std::to_string(expected) + " bytes";
      }
    }
  }
  if (wholeRecordsNeeded && length % static_cast<std::int64_t>(kRecordSize) != 0) {
    problems.push_back(notWholeRecords);
  }
  if (countProblem) {
    problems.push_back(*countProblem);
  }

  const std::int64_t lastHead = length / static_cast<std::int64_t>(kRecordSize);
  std::array<std::uint8_t, kCardSize> bytes{};
  // A torn count beyond the cards the next change counts still shows the readers every card
  // up to it: those are checked and counted too.
  const std::int64_t lastChecked = std::max<std::int64_t>(lastCard, lesatz);
  for (std::int64_t satz = kRecordsPerCard; satz <= lastChecked && satz <= lastHead;
       satz += kRecordsPerCard) {
    bytes.fill(0);
    got = file.readAt(recordOffset(static_cast<std::int32_t>(satz)), bytes);
    if (!got.ok()) {
      return got.error();
    }
    if (bytes[0] == kDeletedMark) {
      continue;
    }
    // Counted as the summary counts them: the cards a damaged count hides are checked, but no
    // reader sees them until the next change writes the count anew.
    if (satz <= lesatz) {
      ++report.cardCount;
    }
    const int cardNumber = static_cast<int>(satz / kRecordsPerCard);
    const std::size_t present = got.value();
    if (present < kCardSize) {
      const std::size_t missing = (kCardSize - present + kRecordSize - 1) / kRecordSize;
      problems.push_back("card " + std::to_string(cardNumber) + ": " + std::to_string(missing) +
                         " of its 7 records " + (missing == 1 ? "is" : "are") +
                         " missing at the end of the file");
    }
    std::array<LineSlot, kMaxLines> slots{};
    for (std::size_t i = 0; i < slots.size(); ++i) {
      slots[i] = decodeStoredSlot(bytes, present, i);
    }
    checkCardLines(cardNumber, slots, problems);
  }
  return report;
}

Result<CheckTally> checkPortfolioFile(FileSystem& fs, const std::string& path,
                                      const ProblemSink& problem) {
  Result<std::unique_ptr<RecordFile>> opened = fs.open(path, OpenMode::ReadOnly);
  if (!opened.ok()) {
    return opened.error();
  }
  return checkPortfolio(*opened.value(), problem);
}

namespace {

Result<CheckReport> collected(const Result<CheckTally>& tally, std::vector<std::string> problems) {
  if (!tally.ok()) {
    return tally.error();
  }
  CheckReport report;
  report.problems = std::move(problems);
  report.notes = tally.value().notes;
  report.cardCount = tally.value().cardCount;
  return report;
}

} // namespace

Result<CheckReport> checkPortfolio(RecordFile& file) {
  std::vector<std::string> problems;
  const Result<CheckTally> tally =
      checkPortfolio(file, [&](const std::string& problem) { problems.push_back(problem); });
  return collected(tally, std::move(problems));
}

Result<CheckReport> checkPortfolioFile(FileSystem& fs, const std::string& path) {
  std::vector<std::string> problems;
  const Result<CheckTally> tally = checkPortfolioFile(
      fs, path, [&](const std::string& problem) { problems.push_back(problem); });
  return collected(tally, std::move(problems));
}

} // namespace zarvo
