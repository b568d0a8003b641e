#include "core/portfolio_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <vector>

#include "core/card.h"
#include "core/error_report.h"
#include "core/number_reading.h"
#include "core/value_format.h"

namespace zarvo {
namespace {

constexpr std::size_t kCardSize = kRecordsPerCard * kRecordSize;
using CardBytes = std::array<std::uint8_t, kCardSize>;

// Copying the file for a shrink goes in pieces of whole records.
constexpr std::size_t kCopyChunkSize = 1638 * kRecordSize;

Error noPortfolioOpen() {
  return Error{kErrorNoPortfolioOpen, "no portfolio file is open"};
}

Error notACardPosition(std::int32_t satz) {
  return Error{kErrorNotACardPosition,
               "record " + std::to_string(satz) + " is not the first record of a card"};
}

Error damaged(const std::string& what) {
  return Error{kErrorDamagedFile, "the portfolio file is damaged: " + what};
}

bool isCardPosition(std::int32_t satz) {
  return satz >= kRecordsPerCard && satz % kRecordsPerCard == 0;
}

// The highest head record that lies wholly inside a file of this length.
std::int64_t lastWholeRecord(std::int64_t fileLength) {
  return fileLength / static_cast<std::int64_t>(kRecordSize);
}

// Reads one record; bytes the file does not hold read as zero. Gives how many came.
Result<std::size_t> readRecord(RecordFile& file, std::int32_t recordNumber, Record& record) {
  record.fill(0);
  return file.readAt(recordOffset(recordNumber), record);
}

Result<CountRecord> readCountRecord(RecordFile& file) {
  Record record;
  Result<std::size_t> got = readRecord(file, 1, record);
  if (!got.ok()) {
    return got.error();
  }
  if (got.value() < kRecordSize) {
    return damaged("record 1 is missing");
  }
  return decodeCountRecord(record);
}

// A lesatz that the save and the removal can rely on: a card position or 0.
Status checkLesatzShape(std::int32_t lesatz) {
  if (lesatz < 0 || lesatz % kRecordsPerCard != 0) {
    return damaged("record 1 gives " + std::to_string(lesatz) +
                   " as the highest card's record, which is no card position");
  }
  return okStatus();
}

Status writeAndSync(RecordFile& file, std::int64_t offset, std::span<const std::uint8_t> bytes) {
  Status written = file.writeAt(offset, bytes);
  if (!written.ok()) {
    return written;
  }
  return file.sync();
}

CardBytes encodeCard(const Card& card) {
  CardBytes bytes{};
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

// What a save overwrites, so that a failed save can put it back.
struct SavedBytes {
  bool writing = false; // nothing needs putting back before the first write
  std::int64_t fileLength = 0;
  CardBytes card{};
  std::size_t cardBytesInFile = 0;
  Record record1{};
  bool record1Written = false;
};

void putBack(RecordFile& file, std::int32_t satz, const SavedBytes& saved) {
  if (!saved.writing) {
    return;
  }
  // Best effort: the failure that led here is the one reported.
  if (saved.record1Written) {
    (void)file.writeAt(recordOffset(1), saved.record1);
  }
  if (saved.cardBytesInFile > 0) {
    (void)file.writeAt(recordOffset(satz),
                       std::span<const std::uint8_t>(saved.card).first(saved.cardBytesInFile));
  }
  Result<std::int64_t> length = file.length();
  if (length.ok() && length.value() > saved.fileLength) {
    (void)file.truncate(saved.fileLength);
  }
  (void)file.sync();
}

Status writeCard(RecordFile& file, const FreeSlot& slot, std::int32_t satz, const CardBytes& bytes,
                 SavedBytes& saved) {
  Result<std::int64_t> length = file.length();
  if (!length.ok()) {
    return length.error();
  }
  saved.fileLength = length.value();
  Result<std::size_t> old = file.readAt(recordOffset(satz), saved.card);
  if (!old.ok()) {
    return old.error();
  }
  saved.cardBytesInFile = old.value();
  saved.writing = true;
  if (!slot.appends) {
    // The seven records go in one write, so that after a crash a card that took a deleted
    // card's place never shows its new title over the old card's lines.
    return writeAndSync(file, recordOffset(satz), bytes);
  }
  // An appended card goes in three steps, each on the disk before the next, so that a crash
  // at any moment leaves a sound file. Its records come first, marked as a deleted card: the
  // leftover of a save that did not finish, which every reader skips and the next new card
  // takes. Then the raised count: until it is on the disk the file does not point at the new
  // records, so a save that fails on a full disk leaves no count beyond the end of the file.
  // Last the first byte of the title, which makes the highest card a live one.
  CardBytes marked = bytes;
  marked[0] = kDeletedMark;
  Status written = writeAndSync(file, recordOffset(satz), marked);
  if (!written.ok()) {
    return written;
  }
  saved.record1 = encodeCountRecord(slot.count);
  saved.record1Written = true;
  written = writeAndSync(file, recordOffset(1),
                         encodeCountRecord(CountRecord{satz, slot.count.reserved}));
  if (!written.ok()) {
    return written;
  }
  return writeAndSync(file, recordOffset(satz), std::span<const std::uint8_t>(bytes).first(1));
}

bool isSoleCarryOver(const std::array<LineSlot, 18>& slots) {
  bool carryOver = false;
  for (const LineSlot& slot : slots) {
    switch (kindFromFileCode(slot.code)) {
    case LineKind::Purchase:
    case LineKind::Sale:
    case LineKind::DividendFee:
      return false;
    case LineKind::CarryOver:
      carryOver = true;
      break;
    case LineKind::None:
      break;
    }
  }
  return carryOver;
}

Status shrinkTo(PortfolioState& state, FileSystem& fs, std::int32_t lesatz) {
  if (state.CurrentFile.empty()) {
    return okStatus();
  }
  if (!state.file) {
    return noPortfolioOpen();
  }
  // A count that is no card position would make a copy that is not a portfolio file.
  Status shape = checkLesatzShape(lesatz);
  if (!shape.ok()) {
    return shape;
  }
  const std::string temporary = temporaryNameFor(state.CurrentFile);
  Result<std::unique_ptr<RecordFile>> opened = fs.open(temporary, OpenMode::CreateEmpty);
  if (!opened.ok()) {
    return opened.error();
  }
  std::unique_ptr<RecordFile> copy = std::move(opened.value());
  const auto dropCopy = [&](const Error& error) -> Status {
    copy.reset();
    (void)fs.remove(temporary);
    return error;
  };

  const std::int64_t size = fileSizeForLesatz(lesatz);
  std::vector<std::uint8_t> chunk(kCopyChunkSize);
  for (std::int64_t offset = 0; offset < size;) {
    const auto wanted =
        static_cast<std::size_t>(std::min<std::int64_t>(size - offset, kCopyChunkSize));
    Result<std::size_t> got =
        state.file->readAt(offset, std::span<std::uint8_t>(chunk).first(wanted));
    if (!got.ok()) {
      return dropCopy(got.error());
    }
    const std::size_t n = got.value();
    if (offset == 0) {
      if (n < kRecordSize) {
        return dropCopy(damaged("record 1 is missing"));
      }
      storeInt32(chunk, 0, lesatz);
    }
    Status written = copy->writeAt(offset, std::span<const std::uint8_t>(chunk).first(n));
    if (!written.ok()) {
      return dropCopy(written.error());
    }
    if (n < wanted) {
      break; // a damaged file that ends early: the copy keeps what there is
    }
    offset += static_cast<std::int64_t>(n);
  }
  Status synced = copy->sync();
  if (!synced.ok()) {
    return dropCopy(synced.error());
  }
  copy.reset();

  Status renamed = fs.rename(temporary, state.CurrentFile);
  if (!renamed.ok()) {
    (void)fs.remove(temporary);
    return renamed;
  }
  // From here on the name stands for the shrunk file; the old handle reaches only the old
  // one, so it must not be written to again.
  state.file.reset();
  state.lesatz = lesatz;
  Status folderSynced = fs.syncFolder(state.CurrentFile);
  Status reopened = reopenPortfolioFile(state, fs);
  if (!folderSynced.ok()) {
    return folderSynced;
  }
  return reopened;
}

} // namespace

std::string_view refusalText(Refusal refusal) {
  switch (refusal) {
  case Refusal::AlreadyExists:
    return "already exists !";
  case Refusal::NotAPortfolioFile:
    return "exists, but is no Zarvo portfolio file !";
  case Refusal::NotFound:
    return "not found !";
  case Refusal::AlreadyOpen:
    return "is already open in another Zarvo window !";
  }
  return "";
}

FileReport FileReport::errorReport(std::string_view prefix, Error error) {
  FileReport report;
  report.kind = FileReportKind::ErrorReport;
  report.prefix = std::string(prefix);
  report.error = std::move(error);
  return report;
}

FileReport FileReport::refused(std::string_view path, Refusal refusal) {
  FileReport report;
  report.kind = FileReportKind::Refusal;
  report.refusal = refusal;
  report.message = std::string(path);
  report.message += '\r';
  report.message += refusalText(refusal);
  return report;
}

FileReport FileReport::consistencyError(std::string_view text) {
  FileReport report;
  report.kind = FileReportKind::ConsistencyError;
  report.message = std::string(text);
  return report;
}

std::string FileReport::text() const {
  switch (kind) {
  case FileReportKind::ErrorReport:
    return errorReportText(prefix, error);
  case FileReportKind::Refusal:
  case FileReportKind::ConsistencyError:
    return message;
  }
  return message;
}

namespace {

// The failures of an open that mean no file goes by the name.
bool namesNoFile(const Error& error) {
  return error.number == ENOENT || error.number == ENOTDIR;
}

} // namespace

FileStatus Sub_valdatei(PortfolioState& state, FileSystem& fs, CreateFlag flag) {
  state.file.reset();
  const auto fail = [&](Error error) -> FileStatus {
    state.file.reset();
    return FileReport::errorReport(kValdateiPrefix, std::move(error));
  };
  const auto createNew = [&]() -> FileStatus {
    Result<std::unique_ptr<RecordFile>> created =
        fs.open(state.CurrentFile, OpenMode::ReadWriteCreate);
    if (!created.ok()) {
      return fail(created.error());
    }
    state.file = std::move(created.value());
    return Sub_newdat(state, fs);
  };

  Result<std::unique_ptr<RecordFile>> opened =
      fs.open(state.CurrentFile, OpenMode::ReadWriteExisting);
  // A name that does not exist is refused or created without first making an empty file
  // and removing it again: the end is the same, and nothing is left behind if that fails.
  // The open itself tells that the name is missing; asking beforehand would cost every open
  // a look-up of the name.
  if (!opened.ok() && namesNoFile(opened.error())) {
    switch (flag) {
    case CreateFlag::Open:
      return FileReport::refused(state.CurrentFile, Refusal::NotFound);
    case CreateFlag::Create:
      return createNew();
    }
  }
  if (!opened.ok() && opened.error().number == kErrorOpenElsewhere) {
    switch (flag) {
    case CreateFlag::Open:
      return FileReport::refused(state.CurrentFile, Refusal::AlreadyOpen);
    case CreateFlag::Create:
      return FileReport::refused(state.CurrentFile, Refusal::AlreadyExists);
    }
  }
  if (!opened.ok()) {
    return fail(opened.error());
  }
  std::unique_ptr<RecordFile> file = std::move(opened.value());
  // Record 1 is read first: a read at the start of the file that gives nothing means an empty
  // file, so the open needs no look at the file's length.
  Record record1;
  Result<std::size_t> got1 = readRecord(*file, 1, record1);
  if (!got1.ok()) {
    return fail(got1.error());
  }
  if (got1.value() > 0) {
    switch (flag) {
    case CreateFlag::Create:
      return FileReport::refused(state.CurrentFile, Refusal::AlreadyExists);
    case CreateFlag::Open:
      break;
    }
    Record record6;
    Result<std::size_t> got = readRecord(*file, 6, record6);
    if (!got.ok()) {
      return fail(got.error());
    }
    if (!hasPortfolioSignature(record6)) {
      return FileReport::refused(state.CurrentFile, Refusal::NotAPortfolioFile);
    }
    // The signature in record 6 means record 1 is whole.
    state.lesatz = decodeCountRecord(record1).lesatz;
    state.file = std::move(file);
    return FileStatus(std::monostate{});
  }

  // An empty file is no portfolio: it is removed, so that none is left behind.
  file.reset();
  Status removed = fs.remove(state.CurrentFile);
  if (!removed.ok()) {
    return fail(removed.error());
  }
  switch (flag) {
  case CreateFlag::Open:
    return FileReport::refused(state.CurrentFile, Refusal::NotFound);
  case CreateFlag::Create:
    return createNew();
  }
  return FileReport::refused(state.CurrentFile, Refusal::NotFound);
}

FileStatus Sub_newdat(PortfolioState& state, FileSystem& fs) {
  if (!state.file) {
    return FileReport::errorReport(kNewdatPrefix, noPortfolioOpen());
  }
  const auto fail = [&](Error error) -> FileStatus {
    state.file.reset();
    (void)fs.remove(state.CurrentFile);
    return FileReport::errorReport(kNewdatPrefix, std::move(error));
  };
  Status written = writeAndSync(*state.file, 0, newFileHeaderBlock());
  if (!written.ok()) {
    return fail(written.error());
  }
  Status folderSynced = fs.syncFolder(state.CurrentFile);
  if (!folderSynced.ok()) {
    return fail(folderSynced.error());
  }
  state.lesatz = 0;
  return FileStatus(std::monostate{});
}

Status Sub_readcard(PortfolioState& state, const RegionalSettings& settings, Date from, Date until,
                    CarryOverRule rule) {
  return Sub_readcard(state, DateMaker(settings), from, until, rule);
}

Status Sub_readcard(PortfolioState& state, const DateMaker& dates, Date from, Date until,
                    CarryOverRule rule) {
  if (!state.file) {
    return noPortfolioOpen();
  }
  Card& card = state.card;
  if (!isCardPosition(card.satz)) {
    return notACardPosition(card.satz);
  }
  CardBytes bytes;
  Result<std::size_t> got = state.file->readAt(recordOffset(card.satz), bytes);
  if (!got.ok()) {
    return got.error();
  }
  const std::size_t present = got.value();
  if (present < kRecordSize) {
    return damaged("card " + std::to_string(card.cardNumber()) + " is not in the file");
  }
  // Bytes the file does not hold read as zero.
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(present), bytes.end(), std::uint8_t{0});

  Record headBytes;
  std::copy_n(bytes.begin(), kRecordSize, headBytes.begin());
  // The head record is decoded into the card's own title string, so that loading a card
  // allocates nothing once the card has held a title.
  CardHeadRecord head;
  head.title = std::move(card.title);
  decodeCardHeadRecordInto(headBytes, head);
  card.title = std::move(head.title);
  card.lastPurchaseDate.reset();
  card.sumanz = 0;
  card.effAvgPrice = 0.0f;
  card.cardTotal = 0.0f;
  card.saleDay = 0;
  card.changed = 0;
  card.yieldPa = head.yieldPa;
  if (card.yieldPa != 0.0f) {
    card.saleDay = -1;
  }
  for (CardLine& line : card.lines) {
    line = CardLine{};
  }

  // The slots in place order, each decoded from the bytes read; a slot the file does not
  // wholly hold is an empty one.
  std::array<LineSlot, 18> slots;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const std::size_t start =
        kRecordSize * (i / kLineSlotsPerRecord + 1) + (i % kLineSlotsPerRecord) * kLineSlotSize;
    if (start + kLineSlotSize <= present) {
      slots[i] = decodeLineSlot(std::span<const std::uint8_t, kLineSlotSize>(
          bytes.data() + static_cast<std::ptrdiff_t>(start), kLineSlotSize));
    }
  }
  const bool keepCarryOver = rule == CarryOverRule::KeepSoleCarryOver && isSoleCarryOver(slots);

  // Each slot is copied into place k and kept (k moves on) or dropped (the next slot
  // overwrites the place). codes holds the stored codes while the card is read; an emptied
  // place holds a blank.
  std::array<char, kMaxLines + 1> codes{};
  codes.fill(' ');
  // The date of the slot copied last into each place as its day count, built once for the
  // window and kept for the last purchase date.
  std::array<std::int32_t, kMaxLines + 1> placeDayCounts{};
  int k = 1;
  for (std::size_t g = 0; g < kLineGroupsPerCard; ++g) {
    for (std::size_t position = 0; position < kLineSlotsPerRecord; ++position) {
      const LineSlot& slot = slots[g * kLineSlotsPerRecord + position];
      const auto at = static_cast<std::size_t>(k);
      CardLine& place = card.lines[at];
      place.number = slot.number;
      place.day = slot.day;
      place.month = slot.month;
      place.year = slot.year;
      place.lineTotal = slot.lineTotal;
      codes[at] = slot.code;
      const std::int32_t dayCount = dates.dayCount(slot.day, slot.month, slot.year);
      placeDayCounts[at] = dayCount;
      const bool inside =
          dayCount != Date::kNoDayCount && from.serial() <= dayCount && dayCount <= until.serial();
      if (inside || (position == 0 && slot.code == 'U')) {
        ++k; // a carry-over line in a first slot does not depend on the window
      } else {
        codes[at] = ' ';
      }
      // A carry-over line followed by nothing kept inside the window is dropped as well.
      if (position == 1 && k == 2 && codes[1] == 'U' && !keepCarryOver) {
        codes[1] = ' ';
        k = 1;
      }
    }
  }

  int lastPurchase = 0;
  for (int p = 1; p <= kMaxLines; ++p) {
    CardLine& line = card.line(p);
    line.kind = kindFromFileCode(codes[static_cast<std::size_t>(p)]);
    if (line.kind == LineKind::Purchase) {
      lastPurchase = p;
    }
  }
  if (lastPurchase > 0) {
    const std::int32_t dayCount = placeDayCounts[static_cast<std::size_t>(lastPurchase)];
    if (dayCount != Date::kNoDayCount) {
      card.lastPurchaseDate = Date::fromSerial(dayCount);
    }
  }
  return okStatus();
}

Result<FreeSlot> Sub_freeslot(PortfolioState& state) {
  if (!state.file) {
    return noPortfolioOpen();
  }
  RecordFile& file = *state.file;
  Result<CountRecord> count = readCountRecord(file);
  if (!count.ok()) {
    return count.error();
  }
  state.lesatz = count.value().lesatz;
  Status shape = checkLesatzShape(state.lesatz);
  if (!shape.ok()) {
    return shape.error();
  }
  Result<std::int64_t> length = file.length();
  if (!length.ok()) {
    return length.error();
  }
  if (fileSizeForLesatz(state.lesatz) > length.value()) {
    return damaged("record 1 counts card " + std::to_string(state.lesatz / kRecordsPerCard) +
                   ", but the file ends before it");
  }

  FreeSlot slot;
  slot.count = count.value();
  for (std::int32_t satz = kRecordsPerCard; satz <= state.lesatz; satz += kRecordsPerCard) {
    std::array<std::uint8_t, 1> mark{};
    Result<std::size_t> got = file.readAt(recordOffset(satz), mark);
    if (!got.ok()) {
      return got.error();
    }
    if (mark[0] == kDeletedMark) {
      slot.satz = satz;
      return slot;
    }
  }
  if (state.lesatz > std::numeric_limits<std::int32_t>::max() - kRecordsPerCard) {
    return damaged("there is no room for another card");
  }
  slot.satz = state.lesatz + kRecordsPerCard;
  slot.appends = true;
  return slot;
}

FileStatus Sub_speichern(PortfolioState& state, FileSystem& fs) {
  const auto fail = [&](Error error) -> FileStatus {
    state.inputResult = " 2";
    return FileReport::errorReport(kSpeichernPrefix, std::move(error));
  };
  if (!state.file) {
    return fail(noPortfolioOpen());
  }
  Card& card = state.card;
  if (!card.title.empty() && static_cast<std::uint8_t>(card.title[0]) == kDeletedMark) {
    return fail(Error{kErrorDeletedMarkTitle,
                      "a card title must not start with the character ÿ (code 255), which "
                      "marks a deleted card"});
  }

  FreeSlot slot;
  if (card.satz == 0) {
    Result<FreeSlot> found = Sub_freeslot(state);
    if (!found.ok()) {
      return fail(found.error());
    }
    slot = found.value();
  } else if (isCardPosition(card.satz)) {
    slot.satz = card.satz;
  } else {
    return fail(notACardPosition(card.satz));
  }

  // Work on a copy, so that a failed save leaves the card in memory as it was.
  Card saved = card;
  if (saved.sumanz != 0) {
    saved.yieldPa = 0.0f;
  }
  SavedBytes before;
  Status written = writeCard(*state.file, slot, slot.satz, encodeCard(saved), before);
  if (!written.ok()) {
    putBack(*state.file, slot.satz, before);
    return fail(written.error());
  }

  card.satz = slot.satz;
  card.yieldPa = saved.yieldPa;
  if (slot.appends) {
    state.lesatz = slot.satz;
  }
  Status reopened = reopenPortfolioFile(state, fs);
  if (!reopened.ok()) {
    return fail(reopened.error());
  }
  return FileStatus(std::monostate{});
}

RemovalOutcome Sub_markdeleted(PortfolioState& state, FileSystem& fs) {
  const auto notRemoved = [](Error error) {
    return RemovalOutcome{false, FileReport::errorReport(kMarkdeletedPrefix, std::move(error))};
  };
  const auto removedBut = [](std::string_view prefix, Error error) {
    return RemovalOutcome{true, FileReport::errorReport(prefix, std::move(error))};
  };
  if (!state.file) {
    return notRemoved(noPortfolioOpen());
  }
  const std::int32_t satz = state.card.satz;
  if (!isCardPosition(satz)) {
    return notRemoved(notACardPosition(satz));
  }
  Result<CountRecord> count = readCountRecord(*state.file);
  if (!count.ok()) {
    return notRemoved(count.error());
  }
  state.lesatz = count.value().lesatz;
  if (satz > state.lesatz) {
    return RemovalOutcome{false, FileReport::consistencyError(kSatzBeyondLesatzText)};
  }
  Status shape = checkLesatzShape(state.lesatz);
  if (!shape.ok()) {
    return notRemoved(shape.error());
  }
  Record head;
  Result<std::size_t> got = readRecord(*state.file, satz, head);
  if (!got.ok()) {
    return notRemoved(got.error());
  }
  if (got.value() < kRecordSize) {
    return notRemoved(
        damaged("card " + std::to_string(satz / kRecordsPerCard) + " is not in the file"));
  }

  const std::array<std::uint8_t, 1> mark = {kDeletedMark};
  Status marked = writeAndSync(*state.file, recordOffset(satz), mark);
  if (!marked.ok()) {
    // The mark may have reached the file without reaching the disk; the card stays open,
    // so the file must keep showing it.
    (void)state.file->writeAt(recordOffset(satz), std::span<const std::uint8_t>(head).first(1));
    (void)state.file->sync();
    return notRemoved(marked.error());
  }
  Status reopened = reopenPortfolioFile(state, fs);
  if (!reopened.ok()) {
    return removedBut(kMarkdeletedPrefix, reopened.error());
  }

  // Deleted cards at the end go: positions beyond the end of a damaged file go with them. The
  // trim starts at the highest position the file holds a byte of, rather than reading its way
  // down position by position from a damaged count of two thousand million.
  Result<std::int64_t> length = state.file->length();
  if (!length.ok()) {
    return removedBut(kMarkdeletedPrefix, length.error());
  }
  const std::int64_t recordsStarted =
      (length.value() + static_cast<std::int64_t>(kRecordSize) - 1) /
      static_cast<std::int64_t>(kRecordSize);
  std::int32_t lesatz = static_cast<std::int32_t>(
      std::min<std::int64_t>(state.lesatz, recordsStarted / kRecordsPerCard * kRecordsPerCard));
  while (lesatz >= kRecordsPerCard) {
    std::array<std::uint8_t, 1> first{};
    Result<std::size_t> read = state.file->readAt(recordOffset(lesatz), first);
    if (!read.ok()) {
      return removedBut(kMarkdeletedPrefix, read.error());
    }
    if (read.value() == 1 && first[0] != kDeletedMark) {
      break;
    }
    lesatz -= kRecordsPerCard;
  }
  if (lesatz < state.lesatz) {
    Status shrunk = shrinkTo(state, fs, lesatz);
    if (!shrunk.ok()) {
      return removedBut(kCompactPrefix, shrunk.error());
    }
  }
  return RemovalOutcome{true, std::nullopt};
}

FileStatus Sub_compact(PortfolioState& state, FileSystem& fs) {
  Status shrunk = shrinkTo(state, fs, state.lesatz);
  if (!shrunk.ok()) {
    return FileReport::errorReport(kCompactPrefix, shrunk.error());
  }
  return FileStatus(std::monostate{});
}

std::string temporaryNameFor(std::string_view path) {
  if (path.empty()) {
    return {};
  }
  // The last character, not the last byte: a name ending in "ü" keeps valid UTF-8.
  std::size_t last = path.size() - 1;
  while (last > 0 && (static_cast<unsigned char>(path[last]) & 0xC0u) == 0x80u) {
    --last;
  }
  if (path.substr(last) == "~") {
    return std::string(path) + "~";
  }
  return std::string(path.substr(0, last)) + "~";
}

Result<CardPeek> Sub_peekcard(const PortfolioState& state, std::int32_t satz) {
  if (!state.file) {
    return noPortfolioOpen();
  }
  if (!isCardPosition(satz)) {
    return notACardPosition(satz);
  }
  Record record;
  Result<std::size_t> got = readRecord(*state.file, satz, record);
  if (!got.ok()) {
    return got.error();
  }
  CardPeek peek;
  if (got.value() < kRecordSize) {
    peek.slotEmpty = true;
    return peek;
  }
  peek.slotEmpty = isDeletedCard(record);
  peek.head = decodeCardHeadRecord(record);
  return peek;
}

Status walkCards(const PortfolioState& state, const CardVisitor& visit) {
  if (!state.file) {
    return noPortfolioOpen();
  }
  Result<std::int64_t> length = state.file->length();
  if (!length.ok()) {
    return length.error();
  }
  const std::int64_t last = std::min<std::int64_t>(state.lesatz, lastWholeRecord(length.value()));
  Record record;
  CardHeadRecord head;
  for (std::int64_t position = kRecordsPerCard; position <= last; position += kRecordsPerCard) {
    const auto satz = static_cast<std::int32_t>(position);
    // What Sub_peekcard reads and skips, without a fresh head record for every position.
    Result<std::size_t> got = readRecord(*state.file, satz, record);
    if (!got.ok()) {
      return got.error();
    }
    if (got.value() < kRecordSize || isDeletedCard(record)) {
      continue;
    }
    decodeCardHeadRecordInto(record, head);
    switch (visit(satz, head)) {
    case WalkStep::Continue:
      break;
    case WalkStep::Stop:
      return okStatus();
    }
  }
  return okStatus();
}

Status reopenPortfolioFile(PortfolioState& state, FileSystem& fs) {
  state.file.reset();
  if (state.CurrentFile.empty()) {
    return noPortfolioOpen();
  }
  Result<std::unique_ptr<RecordFile>> opened =
      fs.open(state.CurrentFile, OpenMode::ReadWriteExisting);
  if (!opened.ok()) {
    return opened.error();
  }
  state.file = std::move(opened.value());
  return okStatus();
}

void closePortfolio(PortfolioState& state) {
  state.CurrentFile.clear();
  state.file.reset();
}

} // namespace zarvo
