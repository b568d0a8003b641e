// The reads the program has to make, and nothing else: the floor every benchmark is set against.
//
// Each function makes exactly the positioned reads of one operation of the program, with plain
// pread on a descriptor and no decoding beyond the one byte that tells a deleted card: the
// open reads records 6 and 1; the summary reads record 1 and every head record; a walk reads
// every head record and, for each card not deleted, its seven records in one read (as the
// load does); the dividends chart loads each card twice. What an operation costs beyond its
// baseline is the program's own work.
//
// The results are checksums of the bytes read, so that the reads cannot be optimised away.
#pragma once

#include <cstdint>

namespace zarvo::bench {

// Opens path, reads records 6 and 1, closes it.
std::uint64_t openReads(const char* path);

// The same with the other system calls opening a portfolio makes around the reads: the lock on
// the whole file and whether the name still stands for the file locked.
std::uint64_t openCalls(const char* path);

// The head record number of the highest card, from record 1.
std::int32_t readLesatz(int fd);

// Record 1, then the head record of every card position up to lesatz.
std::uint64_t summaryReads(int fd, std::int32_t lesatz);

// The seven records of the card at satz, in one read.
std::uint64_t cardReads(int fd, std::int32_t satz);

// Every head record up to lesatz and, for each card not deleted, loadsPerCard reads of its
// seven records.
std::uint64_t walkReads(int fd, std::int32_t lesatz, int loadsPerCard);

// The whole file from its start in pieces of 1 MiB.
std::uint64_t sequentialRead(int fd);

} // namespace zarvo::bench
