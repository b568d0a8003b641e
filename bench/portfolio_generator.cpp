#include "bench/portfolio_generator.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "card/card_totals.h"
#include "card/yield.h"
#include "core/card.h"
#include "core/date.h"
#include "core/file_format.h"
#include "core/number_reading.h"
#include "core/portfolio_check.h"
#include "core/portfolio_file.h"
#include "core/portfolio_state.h"
#include "core/posix_file_system.h"
#include "core/windows1252.h"

namespace zarvo::bench {
namespace {

// The machine's file system with the syncs left out; see the top of the header.
class UnsyncedFile final : public RecordFile {
public:
  explicit UnsyncedFile(std::unique_ptr<RecordFile> file) : m_file(std::move(file)) {}
  Result<std::size_t> readAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    return m_file->readAt(offset, bytes);
  }
  Status writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override {
    return m_file->writeAt(offset, bytes);
  }
  Result<std::int64_t> length() override { return m_file->length(); }
  Status truncate(std::int64_t newLength) override { return m_file->truncate(newLength); }
  Status sync() override { return okStatus(); }
  Status beginChange() override { return m_file->beginChange(); }
  void endChange() override { m_file->endChange(); }
  Status checkStillNamed() override { return m_file->checkStillNamed(); }
  void dropCachedBytes() override { m_file->dropCachedBytes(); }

private:
  std::unique_ptr<RecordFile> m_file;
};

class UnsyncedFileSystem final : public FileSystem {
public:
  Result<std::unique_ptr<RecordFile>> open(const std::string& path, OpenMode mode) override {
    Result<std::unique_ptr<RecordFile>> opened = m_posix.open(path, mode);
    if (!opened.ok()) {
      return opened.error();
    }
    return std::unique_ptr<RecordFile>(std::make_unique<UnsyncedFile>(std::move(opened.value())));
  }
  Status remove(const std::string& path) override { return m_posix.remove(path); }
  Status syncFolder(const std::string&) override { return okStatus(); }
  Result<FileInfo> info(const std::string& path) override { return m_posix.info(path); }
  Result<bool> exists(const std::string& path) override { return m_posix.exists(path); }

private:
  PosixFileSystem m_posix;
};

// A small generator with a fixed sequence on every platform (splitmix64), unlike the standard
// distributions, whose results the standard leaves to the library.
class Random {
public:
  explicit Random(std::uint64_t seed) : m_state(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number from low to high, both included.
  int between(int low, int high) {
    const auto span = static_cast<std::uint64_t>(high - low + 1);
    return low + static_cast<int>(next() % span);
  }
  bool chance(int percent) { return between(1, 100) <= percent; }
  // A number from low to high in steps of a thousandth.
  double amount(double low, double high) {
    return low + (high - low) * static_cast<double>(between(0, 1000)) / 1000.0;
  }

private:
  std::uint64_t m_state;
};

// Invented names, some with the accented letters a European portfolio holds; the titles are
// UTF-8 here and stored as Windows-1252.
constexpr std::array<std::string_view, 40> kNames = {
    "Nordwind Energie",  "Alpenfels Bau",      "Caldera Mining",    "Brightwater Foods",
    "Électricité Arvor", "Müller & Söhne",     "Kestrel Aerospace", "Øresund Shipping",
    "Halvard Pharma",    "Quillon Software",   "Rivermark Bank",    "Sable Insurance",
    "Tessaro Motors",    "Umbrine Chemicals",  "Valtrek Rail",      "Westerhaven Port",
    "Ybarra Textil",     "Zentara Telecom",    "Açores Atlântico",  "Brünnhof Brauerei",
    "Corvid Optics",     "Dunmore Steel",      "Elmsworth Retail",  "Fjellheim Kraft",
    "Granada Solar",     "Hollis Media",       "Isarwerk",          "Jadeport Trading",
    "Kårsta Skog",       "Lumière Cosmétique", "Maribel Hoteles",   "Nettleby Water",
    "Orchard Robotics",  "Pellworm Wind",      "Querida Vinos",     "Rosenthal Glas",
    "Strand & Co",       "Tamarind Spices",    "Uldale Wool",       "Vireo Biotech",
};
constexpr std::array<std::string_view, 8> kForms = {"",    " AG",   " plc", " Inc.",
                                                    " SA", " N.V.", " ASA", " SpA"};

std::string makeTitle(Random& random, int card) {
  std::string title(kNames[static_cast<std::size_t>(random.between(0, kNames.size() - 1))]);
  title += kForms[static_cast<std::size_t>(random.between(0, kForms.size() - 1))];
  // Several positions in one stock bought in different accounts, as a large file has them.
  if (random.chance(60)) {
    title += " " + std::to_string(card % 997);
  }
  std::string stored = utf8ToWindows1252(title).value_or(std::string("Unnamed"));
  if (stored.size() > kTitleSize) {
    stored.resize(kTitleSize);
  }
  return stored;
}

int lineCount(Random& random) {
  const int band = random.between(1, 100);
  if (band <= 25) {
    return random.between(1, 3);
  }
  if (band <= 75) {
    return random.between(4, 8);
  }
  if (band <= 95) {
    return random.between(9, 14);
  }
  return random.between(15, 18);
}

const Date kFirstDay = *Date::fromYmd(2005, 1, 3);
const Date kLastDay = *Date::fromYmd(2025, 6, 30);
// The most days between two lines of a card.
constexpr int kLongestStep = 360;

void setDate(CardLine& line, Date date) {
  line.day = static_cast<std::int16_t>(date.day());
  line.month = static_cast<std::int16_t>(date.month());
  line.year = static_cast<std::int16_t>(date.year());
}

// The lines of one card, in date order as the card window leaves them: a carry-over line
// first on some, then a purchase, then purchases, dividends, fees and partial sales; a card
// to be complete ends with the sale of every share still held.
void fillLines(Card& card, Random& random, bool complete) {
  const int wanted = lineCount(random);
  int k = 0;
  if (wanted >= 2 && random.chance(12)) {
    CardLine& carry = card.line(++k);
    carry.kind = LineKind::CarryOver;
    carry.lineTotal = roundAmount(random.amount(-3000.0, 5000.0));
  }
  // Late enough for some cards to start recently, early enough for every line to fit.
  const int span = kLastDay.serial() - kFirstDay.serial() - kLongestStep * (wanted - k);
  Date date = Date::fromSerial(kFirstDay.serial() + random.between(0, span));
  double price = random.amount(4.0, 320.0);
  int held = 0;
  while (k < wanted) {
    const bool last = k + 1 == wanted;
    CardLine& line = card.line(++k);
    setDate(line, date);
    if (last && complete && held > 0) {
      line.kind = LineKind::Sale;
      line.number = static_cast<std::int16_t>(held);
      line.lineTotal = roundAmount(held * price);
      held = 0;
    } else if (held == 0 || random.chance(25)) {
      const int number = random.between(5, 400);
      line.kind = LineKind::Purchase;
      line.number = static_cast<std::int16_t>(number);
      line.lineTotal = -roundAmount(number * price);
      held += number;
    } else if (held > 1 && random.chance(15)) {
      const int number = random.between(1, held - 1);
      line.kind = LineKind::Sale;
      line.number = static_cast<std::int16_t>(number);
      line.lineTotal = roundAmount(number * price);
      held -= number;
    } else if (random.chance(8)) {
      line.kind = LineKind::DividendFee;
      line.number = static_cast<std::int16_t>(held);
      line.lineTotal = -roundAmount(random.amount(2.0, 35.0));
    } else {
      line.kind = LineKind::DividendFee;
      line.number = static_cast<std::int16_t>(held);
      line.lineTotal = roundAmount(held * random.amount(0.05, 2.5));
    }
    date = Date::fromSerial(date.serial() + random.between(20, kLongestStep));
    // Twice a year the price moves by up to a fifth either way.
    price = std::max(0.5, price * random.amount(0.8, 1.25));
  }
}

Status writeCount(PortfolioState& state, std::int32_t lesatz) {
  CountRecord count;
  count.lesatz = lesatz;
  const Record record = encodeCountRecord(count);
  Status written = state.file->writeAt(recordOffset(1), record);
  if (!written.ok()) {
    return written;
  }
  state.lesatz = lesatz;
  return okStatus();
}

Error reportAsError(const FileReport& report) {
  return Error{report.error.number, report.text()};
}

} // namespace

Result<GeneratedPortfolio> generatePortfolio(const std::string& path, int cards,
                                             std::uint64_t seed) {
  UnsyncedFileSystem fs;
  PortfolioState state;
  state.CurrentFile = path;
  if (const FileStatus created = Sub_valdatei(state, fs, CreateFlag::Create); !created.ok()) {
    return reportAsError(created.error());
  }
  Random random(seed);
  GeneratedPortfolio made;
  made.path = path;
  made.cards = cards;
  for (int c = 1; c <= cards; ++c) {
    state.card = Card{};
    state.card.title = makeTitle(random, c);
    const bool complete = random.chance(10);
    fillLines(state.card, random, complete);
    (void)Sub_totals(state.card);
    if (state.card.sumanz == 0) {
      state.card.yieldPa =
          calculateYield(state.card, yieldDayCounts(state.card), state.card.zend).yieldPa;
      ++made.completeCards;
    }
    state.card.satz = headRecordOfCard(c);
    if (const FileStatus saved = Sub_speichern(state); !saved.ok()) {
      return reportAsError(saved.error());
    }
  }
  if (Status counted = writeCount(state, headRecordOfCard(cards)); !counted.ok()) {
    return counted.error();
  }
  // About one card in a hundred removed, never the highest, which would shrink the file.
  for (int c = 1; c < cards; ++c) {
    if (random.chance(1)) {
      state.card = Card{};
      state.card.satz = headRecordOfCard(c);
      const RemovalOutcome removed = Sub_markdeleted(state);
      if (removed.report) {
        return reportAsError(*removed.report);
      }
      ++made.deletedCards;
    }
  }
  Result<std::int64_t> length = state.file->length();
  if (!length.ok()) {
    return length.error();
  }
  made.bytes = length.value();
  closePortfolio(state);
  // A benchmark over a file the program would call damaged would measure the wrong thing; the
  // check makes sure the saving code still writes what the generator means.
  Result<CheckReport> checked = checkPortfolioFile(fs, path);
  if (!checked.ok()) {
    return checked.error();
  }
  if (!checked.value().problems.empty()) {
    return Error{0, path + " is damaged: " + checked.value().problems.front()};
  }
  return made;
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zarvo-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::abort();
  }
  m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

} // namespace zarvo::bench
