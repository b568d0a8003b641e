// The locks that settle who may read and write a portfolio file.
//
// Three one-byte locks far beyond the end of the largest portfolio file (2^31 records of 40
// bytes), so that they never stand for records and never make a file longer, taken on the
// open file description: they belong to one open, the system gives them up when it is closed
// or the program dies, and two opens conflict even within one run.
// - the writer byte: held exclusively for as long as a run has the file open for writing, so
//   that a second writer is refused at once; readers never touch it.
// - the records byte: shared by a reader for as long as it has the file open, exclusive for the
//   writer while it changes records.
// - the pending byte: taken by a writer before the records byte and by a reader only on its way
//   to it, so that a steady stream of readers cannot keep a writer out.
// Where the system has no locks on open file descriptions, the lock of the process stands in,
// which does the same for the one open per file that a run makes.
#pragma once

#include <chrono>

#include <fcntl.h>
#include <sys/types.h>

#include "core/result.h"

namespace zarvo {

inline constexpr off_t kWriterByte = off_t{1} << 40;
inline constexpr off_t kPendingByte = kWriterByte + 1;
inline constexpr off_t kRecordsByte = kWriterByte + 2;

// NotKept: the file system keeps no locks (ENOLCK, EOPNOTSUPP, ENOSYS, EINVAL).
enum class Locking { Locked, HeldElsewhere, NotKept };

// One try at the lock of type (F_RDLCK, F_WRLCK, F_UNLCK) on one byte.
Result<Locking> tryLock(int fd, off_t byte, short type);
// Tries again and again, a little longer each time, until the lock is free or patience ends.
Result<Locking> waitForLock(int fd, off_t byte, short type, std::chrono::milliseconds patience);
void unlock(int fd, off_t byte);

} // namespace zarvo
