#include "core/portfolio_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>

#include "core/appended_cards.h"
#include "core/card.h"
#include "core/error_report.h"
#include "core/number_reading.h"
#include "core/stored_card.h"
#include "core/value_format.h"

namespace zarvo {
namespace {

constexpr std::size_t kCardSize = kStoredCardSize;
using CardBytes = std::array<std::uint8_t, kCardSize>;

Error notACardPosition(std::int32_t satz) {
  return Error{kErrorNotACardPosition,
               "record " + std::to_string(satz) + " is not the first record of a card"};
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

// A lesatz that the save and the removal can rely on: a card position or 0.
Status checkLesatzShape(std::int32_t lesatz) {
  if (lesatz < 0 || lesatz % kRecordsPerCard != 0) {
    return damagedFile("record 1 gives " + std::to_string(lesatz) +
                       " as the highest card's record, which is no card position");
  }
  return okStatus();
}

// What a save and a removal do first, under the change lock. An import stopped half-way left
// its cards after the highest one: they go first (dropAppendLeftovers), so that a card
// appended now is not followed by cards the count does not know. Then record 1 is read into
// state.lesatz. A count that stands for no card position is what a count write cut short
// leaves when putting it back failed as well; the change writes the count the cards show in
// its place before it writes anything else.
Status startChange(PortfolioState& state, RecordFile& file) {
  Status leftovers = dropAppendLeftovers(file);
  if (!leftovers.ok()) {
    return leftovers;
  }
  Result<CountRecord> count = readCountRecord(file);
  if (!count.ok()) {
    return count.error();
  }
  state.lesatz = count.value().lesatz;
  if (checkLesatzShape(state.lesatz).ok()) {
    return okStatus();
  }
  Result<std::int32_t> shown = countTheCardsShow(file);
  if (!shown.ok()) {
    return shown.error();
  }
  Status written = writeLesatz(file, shown.value(), state.lesatz);
  if (!written.ok()) {
    return written;
  }
  state.lesatz = shown.value();
  return okStatus();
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
                 bool intoDeletedPlace, SavedBytes& saved) {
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
  if (!slot.appends && !intoDeletedPlace) {
    // A card saved again at its own place: the seven records go in one write.
    return writeAndSync(file, recordOffset(satz), bytes);
  }
  // A card that takes a deleted card's place or a new place at the end is written marked as
  // deleted first, and the mark goes only when its records are on the disk: a write cut short
  // (a crash, a full disk, the file-size limit) then leaves a deleted place, which every
  // reader skips and the next new card takes, never the new title over the old card's lines.
  CardBytes marked = bytes;
  marked[0] = kDeletedMark;
  Status written = writeAndSync(file, recordOffset(satz), marked);
  if (!written.ok()) {
    return written;
  }
  if (slot.appends) {
    // An appended card is counted once it is on the disk: until then the file does not point
    // at the new records, so a save that fails on a full disk leaves no count beyond the end.
    saved.record1 = encodeCountRecord(slot.count);
    saved.record1Written = true;
    written = writeAndSync(file, recordOffset(1),
                           encodeCountRecord(CountRecord{satz, slot.count.reserved}));
    if (!written.ok()) {
      return written;
    }
  }
  // Last the first byte of the title, which makes the card a live one.
  return writeAndSync(file, recordOffset(satz), std::span<const std::uint8_t>(bytes).first(1));
}

// Cuts off what lies after the highest card when every card there is a deleted one: the
// leftover of a removal or an append that did not finish, which every reader ignores. A live
// card there means a damaged count, and nothing of it is cut off.
Status dropDeletedTail(RecordFile& file, std::int32_t lesatz, std::int64_t fileLength) {
  const std::int64_t size = fileSizeForLesatz(lesatz);
  if (fileLength <= size) {
    return okStatus();
  }
  Result<bool> onlyDeleted = onlyDeletedCardsAfter(file, lesatz, fileLength);
  if (!onlyDeleted.ok()) {
    return onlyDeleted.error();
  }
  if (!onlyDeleted.value()) {
    return okStatus();
  }
  Status cut = file.truncate(size);
  if (!cut.ok()) {
    return cut;
  }
  return file.sync();
}

Status dropDeletedTail(RecordFile& file, std::int32_t lesatz) {
  Result<std::int64_t> length = file.length();
  if (!length.ok()) {
    return length.error();
  }
  return dropDeletedTail(file, lesatz, length.value());
}

// Makes lesatz the highest card in record 1 and cuts the file after it, in place: the file
// keeps its identity, its links, owner, group, mode and ACLs. The count goes to the disk
// first, so that a crash before the cut leaves only deleted cards beyond the highest one.
Status shrinkTo(PortfolioState& state, std::int32_t lesatz) {
  if (state.CurrentFile.empty()) {
    return okStatus();
  }
  if (!state.file) {
    return noPortfolioOpen();
  }
  Status shape = checkLesatzShape(lesatz);
  if (!shape.ok()) {
    return shape;
  }
  Status written = writeLesatz(*state.file, lesatz, state.lesatz);
  if (!written.ok()) {
    return written;
  }
  state.lesatz = lesatz;
  return dropDeletedTail(*state.file, lesatz);
}

} // namespace

// A change whose name went elsewhere between the look before it and its last sync: the bytes
// are in the file that was moved away. Nothing more is written under the portfolio's name
// through this state, so that card numbers of the moved file never reach the one now there.
Error fileMovedAway(PortfolioState& state, std::string_view what) {
  Error error{kErrorFileMovedAway,
              state.CurrentFile +
                  " was moved, removed or replaced by another program while it was being "
                  "changed: " +
                  std::string(what) +
                  " the file that was moved away, not the file now under that name; nothing "
                  "more is written to either until a portfolio is opened again"};
  state.file.reset();
  state.CurrentFile.clear();
  return error;
}

Error damagedFile(const std::string& what) {
  return Error{kErrorDamagedFile, "the portfolio file is damaged: " + what};
}

Result<Record> readRecordOne(RecordFile& file) {
  Record record;
  Result<std::size_t> got = readRecord(file, 1, record);
  if (!got.ok()) {
    return got.error();
  }
  if (got.value() < kRecordSize) {
    return damagedFile("record 1 is missing");
  }
  return record;
}

Result<CountRecord> readCountRecord(RecordFile& file) {
  Result<Record> record = readRecordOne(file);
  if (!record.ok()) {
    return record.error();
  }
  return decodeCountRecord(record.value());
}

Result<std::int64_t> lengthForCount(RecordFile& file, std::int32_t lesatz) {
  Status shape = checkLesatzShape(lesatz);
  if (!shape.ok()) {
    return shape.error();
  }
  Result<std::int64_t> length = file.length();
  if (!length.ok()) {
    return length.error();
  }
  if (fileSizeForLesatz(lesatz) > length.value()) {
    return damagedFile("record 1 counts card " + std::to_string(lesatz / kRecordsPerCard) +
                       ", but the file ends before it");
  }
  return length;
}

Result<bool> onlyDeletedCardsAfter(RecordFile& file, std::int32_t lesatz, std::int64_t fileLength) {
  for (std::int64_t offset = fileSizeForLesatz(lesatz); offset < fileLength;
       offset += static_cast<std::int64_t>(kCardSize)) {
    std::array<std::uint8_t, 1> first{};
    Result<std::size_t> got = file.readAt(offset, first);
    if (!got.ok()) {
      return got.error();
    }
    if (got.value() == 1 && first[0] != kDeletedMark) {
      return false;
    }
  }
  return true;
}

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

// Writes the header block of a new portfolio under the change lock. On a failure a file this
// run made is removed again, provided its name still stands for it; a file that was there
// before (an empty one the user gave) is cut back to the nothing it held.
FileStatus writeHeader(PortfolioState& state, FileSystem& fs, bool madeHere) {
  if (!state.file) {
    return FileReport::errorReport(kNewdatPrefix, noPortfolioOpen());
  }
  // The handle is the header's until it is written; on any failure it is closed.
  std::unique_ptr<RecordFile> file = std::move(state.file);
  bool changing = false;
  const auto fail = [&](Error error, bool written) -> FileStatus {
    if (madeHere) {
      if (file->checkStillNamed().ok()) {
        (void)fs.remove(state.CurrentFile);
      }
    } else if (written) {
      (void)file->truncate(0);
      (void)file->sync();
    }
    if (changing) {
      file->endChange();
    }
    file.reset();
    return FileReport::errorReport(kNewdatPrefix, std::move(error));
  };
  Status locked = file->beginChange();
  if (!locked.ok()) {
    return fail(locked.error(), false);
  }
  changing = true;
  // Another run may have written a header since the file was found empty.
  Record record1;
  Result<std::size_t> got = readRecord(*file, 1, record1);
  if (!got.ok()) {
    return fail(got.error(), false);
  }
  if (got.value() > 0) {
    file->endChange();
    return FileReport::refused(state.CurrentFile, Refusal::AlreadyExists);
  }
  Status written = writeAndSync(*file, 0, newFileHeaderBlock());
  if (!written.ok()) {
    return fail(written.error(), true);
  }
  Status folderSynced = fs.syncFolder(state.CurrentFile);
  if (!folderSynced.ok()) {
    return fail(folderSynced.error(), true);
  }
  file->endChange();
  state.file = std::move(file);
  state.lesatz = 0;
  return FileStatus(std::monostate{});
}

} // namespace

FileStatus Sub_valdatei(PortfolioState& state, FileSystem& fs, CreateFlag flag, Access access) {
  state.file.reset();
  state.changesRefused.reset();
  const auto fail = [&](Error error) -> FileStatus {
    state.file.reset();
    return FileReport::errorReport(kValdateiPrefix, std::move(error));
  };

  if (flag == CreateFlag::Create) {
    // A new name is made by this open alone; a name another program made first, even at the
    // same moment, is not taken over.
    Result<std::unique_ptr<RecordFile>> created = fs.open(state.CurrentFile, OpenMode::CreateNew);
    if (created.ok()) {
      state.file = std::move(created.value());
      return writeHeader(state, fs, true);
    }
    if (created.error().number != EEXIST) {
      // Made at the same moment by another run, which holds it now and gives it its header.
      if (created.error().number == kErrorNotRegularFile ||
          created.error().number == kErrorOpenElsewhere) {
        return FileReport::refused(state.CurrentFile, Refusal::AlreadyExists);
      }
      return fail(created.error());
    }
  }

  OpenMode mode = OpenMode::ReadWriteExisting;
  if (flag == CreateFlag::Open) {
    switch (access) {
    case Access::ReadWrite:
      break;
    case Access::ReadOnly:
      mode = OpenMode::ReadOnly;
      break;
    case Access::ReadOnlyBrief:
      mode = OpenMode::ReadOnlyBrief;
      break;
    }
  }
  Result<std::unique_ptr<RecordFile>> opened = fs.open(state.CurrentFile, mode);
  if (!opened.ok()) {
    const int number = opened.error().number;
    if (namesNoFile(opened.error())) {
      switch (flag) {
      case CreateFlag::Open:
        return FileReport::refused(state.CurrentFile, Refusal::NotFound);
      case CreateFlag::Create:
        // The exclusive create found the name taken by something that leads nowhere, such as
        // a link to a missing file: the name exists all the same.
        return FileReport::refused(state.CurrentFile, Refusal::AlreadyExists);
      }
    }
    if (number == kErrorOpenElsewhere || number == kErrorNotRegularFile) {
      switch (flag) {
      case CreateFlag::Open:
        return FileReport::refused(state.CurrentFile, number == kErrorOpenElsewhere
                                                          ? Refusal::AlreadyOpen
                                                          : Refusal::NotAPortfolioFile);
      case CreateFlag::Create:
        return FileReport::refused(state.CurrentFile, Refusal::AlreadyExists);
      }
    }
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
  if (got1.value() == 0) {
    switch (flag) {
    case CreateFlag::Open:
      // An empty file is no portfolio, and it is the user's: it is refused and left as it is.
      return FileReport::refused(state.CurrentFile, Refusal::NotAPortfolioFile);
    case CreateFlag::Create:
      // An empty file given as a new portfolio becomes one in place.
      state.file = std::move(file);
      return writeHeader(state, fs, false);
    }
  }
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

namespace {

// The refusals of the system that mean the file may be read but not written here.
bool meansNoWriting(const Error& error) {
  return error.number == EROFS || error.number == EACCES || error.number == EPERM;
}

} // namespace

FileStatus openForWindow(PortfolioState& state, FileSystem& fs) {
  state.changesRefused.reset();
  FileStatus opened = Sub_valdatei(state, fs, CreateFlag::Open, Access::ReadWrite);
  if (opened.ok()) {
    Status possible = state.file->changesPossible();
    if (!possible.ok()) {
      state.changesRefused = possible.error();
    }
    return opened;
  }
  const FileReport& refused = opened.error();
  if (refused.kind != FileReportKind::ErrorReport || !meansNoWriting(refused.error)) {
    return opened;
  }
  FileStatus viewed = Sub_valdatei(state, fs, CreateFlag::Open, Access::ReadOnlyBrief);
  if (!viewed.ok()) {
    return viewed;
  }
  state.changesRefused = refused.error;
  return viewed;
}

FileStatus Sub_newdat(PortfolioState& state, FileSystem& fs) {
  return writeHeader(state, fs, false);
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
  StoredCard stored;
  Result<std::size_t> got = state.file->readAt(recordOffset(card.satz), stored.bytes);
  if (!got.ok()) {
    return got.error();
  }
  const std::size_t present = got.value();
  if (present < kRecordSize) {
    return damagedFile("card " + std::to_string(card.cardNumber()) + " is not in the file");
  }
  decodeStoredCard(present, dates, stored);
  const SlotSet within = slotsWithin(stored, from, until);
  loadStoredCard(stored, within, rule, card);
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
  Result<std::int64_t> length = lengthForCount(file, state.lesatz);
  if (!length.ok()) {
    return length.error();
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
    return damagedFile("there is no room for another card");
  }
  slot.satz = state.lesatz + kRecordsPerCard;
  slot.appends = true;
  return slot;
}

FileStatus Sub_speichern(PortfolioState& state) {
  const auto fail = [](Error error) -> FileStatus {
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
  if (card.satz != 0 && !isCardPosition(card.satz)) {
    return fail(notACardPosition(card.satz));
  }
  if (state.changesRefused) {
    return fail(*state.changesRefused);
  }
  RecordFile& file = *state.file;
  Status locked = file.beginChange();
  if (!locked.ok()) {
    return fail(locked.error());
  }
  ChangeGuard change(file);
  Status started = startChange(state, file);
  if (!started.ok()) {
    return fail(started.error());
  }

  FreeSlot slot;
  bool intoDeletedPlace = false;
  if (card.satz == 0) {
    Result<FreeSlot> found = Sub_freeslot(state);
    if (!found.ok()) {
      return fail(found.error());
    }
    slot = found.value();
    intoDeletedPlace = !slot.appends;
  } else {
    slot.satz = card.satz;
  }

  // Work on a copy, so that a failed save leaves the card in memory as it was.
  Card saved = card;
  if (saved.sumanz != 0) {
    saved.yieldPa = 0.0f;
  }
  SavedBytes before;
  Status written =
      writeCard(file, slot, slot.satz, encodeCardRecords(saved), intoDeletedPlace, before);
  if (!written.ok()) {
    putBack(file, slot.satz, before);
    return fail(written.error());
  }

  card.satz = slot.satz;
  card.yieldPa = saved.yieldPa;
  if (slot.appends) {
    state.lesatz = slot.satz;
  }
  // The card is saved and on the disk: what a removal cut short left after the highest card
  // goes now, and a failure to cut it changes nothing of that.
  const std::int64_t lengthNow =
      std::max(before.fileLength, recordOffset(slot.satz) + static_cast<std::int64_t>(kCardSize));
  (void)dropDeletedTail(file, state.lesatz, lengthNow);
  if (!file.checkStillNamed().ok()) {
    change.endNow();
    card.satz = 0;
    return FileReport::errorReport(kSpeichernPrefix,
                                   fileMovedAway(state, "the card was saved into"));
  }
  return FileStatus(std::monostate{});
}

RemovalOutcome Sub_markdeleted(PortfolioState& state) {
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
  if (state.changesRefused) {
    return notRemoved(*state.changesRefused);
  }
  RecordFile& file = *state.file;
  Status locked = file.beginChange();
  if (!locked.ok()) {
    return notRemoved(locked.error());
  }
  ChangeGuard change(file);
  Status started = startChange(state, file);
  if (!started.ok()) {
    return notRemoved(started.error());
  }
  if (satz > state.lesatz) {
    return RemovalOutcome{false, FileReport::consistencyError(kSatzBeyondLesatzText)};
  }
  Record head;
  Result<std::size_t> got = readRecord(file, satz, head);
  if (!got.ok()) {
    return notRemoved(got.error());
  }
  if (got.value() < kRecordSize) {
    return notRemoved(
        damagedFile("card " + std::to_string(satz / kRecordsPerCard) + " is not in the file"));
  }

  const std::array<std::uint8_t, 1> mark = {kDeletedMark};
  Status marked = writeAndSync(file, recordOffset(satz), mark);
  if (!marked.ok()) {
    // The mark may have reached the file without reaching the disk; the card stays open,
    // so the file must keep showing it.
    (void)file.writeAt(recordOffset(satz), std::span<const std::uint8_t>(head).first(1));
    (void)file.sync();
    return notRemoved(marked.error());
  }

  // Deleted cards at the end go: positions beyond the end of a damaged file go with them. The
  // trim starts at the highest position the file holds a byte of, rather than reading its way
  // down position by position from a damaged count of two thousand million.
  Result<std::int64_t> length = file.length();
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
    Result<std::size_t> read = file.readAt(recordOffset(lesatz), first);
    if (!read.ok()) {
      return removedBut(kMarkdeletedPrefix, read.error());
    }
    if (read.value() == 1 && first[0] != kDeletedMark) {
      break;
    }
    lesatz -= kRecordsPerCard;
  }
  Status shrunk =
      lesatz < state.lesatz ? shrinkTo(state, lesatz) : dropDeletedTail(file, state.lesatz);
  if (!file.checkStillNamed().ok()) {
    change.endNow();
    // The card stays open in its window, for copying: it is still in the file under the name.
    return RemovalOutcome{
        false, FileReport::errorReport(kMarkdeletedPrefix,
                                       fileMovedAway(state, "the card was removed from"))};
  }
  if (!shrunk.ok()) {
    return removedBut(kCompactPrefix, shrunk.error());
  }
  return RemovalOutcome{true, std::nullopt};
}

FileStatus Sub_compact(PortfolioState& state) {
  if (state.CurrentFile.empty()) {
    return FileStatus(std::monostate{});
  }
  if (!state.file) {
    return FileReport::errorReport(kCompactPrefix, noPortfolioOpen());
  }
  Status locked = state.file->beginChange();
  if (!locked.ok()) {
    return FileReport::errorReport(kCompactPrefix, locked.error());
  }
  ChangeGuard change(*state.file);
  Status shrunk = shrinkTo(state, state.lesatz);
  if (!shrunk.ok()) {
    return FileReport::errorReport(kCompactPrefix, shrunk.error());
  }
  return FileStatus(std::monostate{});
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

Result<std::int32_t> countTheCardsShow(RecordFile& file) {
  Result<std::int64_t> length = file.length();
  if (!length.ok()) {
    return length.error();
  }
  const std::int64_t wholeCards =
      std::max<std::int64_t>(0, length.value() - static_cast<std::int64_t>(kHeaderBlockSize)) /
      static_cast<std::int64_t>(kCardSize);
  std::int64_t satz = std::min<std::int64_t>(wholeCards, kMaxCardNumber) * kRecordsPerCard;
  for (; satz >= kRecordsPerCard; satz -= kRecordsPerCard) {
    std::array<std::uint8_t, 1> first{};
    Result<std::size_t> got = file.readAt(recordOffset(static_cast<std::int32_t>(satz)), first);
    if (!got.ok()) {
      return got.error();
    }
    if (got.value() == 1 && first[0] != kDeletedMark) {
      break;
    }
  }
  return static_cast<std::int32_t>(satz);
}

Status writeLesatz(RecordFile& file, std::int32_t lesatz, std::int32_t before) {
  std::array<std::uint8_t, 4> count{};
  storeInt32(count, 0, lesatz);
  Status written = writeAndSync(file, recordOffset(1), count);
  if (written.ok()) {
    return written;
  }
  // Part of the four bytes may have reached the file; the count as it was goes back, so that
  // no count stands for a card position no card has. The failure that led here is reported.
  storeInt32(count, 0, before);
  if (file.writeAt(recordOffset(1), count).ok()) {
    (void)file.sync();
  }
  return written;
}

Error noPortfolioOpen() {
  return Error{kErrorNoPortfolioOpen, "no portfolio file is open"};
}

Result<std::int64_t> lastWalkPosition(const PortfolioState& state) {
  if (!state.file) {
    return noPortfolioOpen();
  }
  const Result<std::int64_t> length = state.file->length();
  if (!length.ok()) {
    return length.error();
  }
  return std::min<std::int64_t>(state.lesatz, lastWholeRecord(length.value()));
}

Status walkCards(const PortfolioState& state, const CardVisitor& visit) {
  if (!state.file) {
    return noPortfolioOpen();
  }
  // A walk sees the file as it is now, whatever another program did since the last one.
  state.file->dropCachedBytes();
  const Result<std::int64_t> lastPosition = lastWalkPosition(state);
  if (!lastPosition.ok()) {
    return lastPosition.error();
  }
  const std::int64_t last = lastPosition.value();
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
  if (state.CurrentFile.empty()) {
    state.file.reset();
    return noPortfolioOpen();
  }
  if (state.changesRefused) {
    FileStatus opened = openForWindow(state, fs);
    if (!opened.ok()) {
      state.file.reset();
      const FileReport& report = opened.error();
      return report.kind == FileReportKind::ErrorReport ? report.error
                                                        : Error{kErrorFileReplaced, report.text()};
    }
    return okStatus();
  }
  // Every change is on the disk when it is reported, so a handle whose file still goes by
  // the name is kept, and with it the lock: closing it first would let another run in.
  if (state.file && state.file->checkStillNamed().ok()) {
    state.file->dropCachedBytes();
    return okStatus();
  }
  state.file.reset();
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
  state.changesRefused.reset();
}

} // namespace zarvo
