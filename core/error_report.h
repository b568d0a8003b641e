// The common error report, and the failures the program numbers itself.
//
// A routine that meets a run-time failure tells the user which routine failed and why, in one
// message: the routine's prefix ("Sub_speichern:  Error"), a blank, the error number, ",  '",
// the error text and "'". Most failures come from the system with its own number and text;
// the ones the program finds itself (a damaged file, a title it must not store) are numbered
// here, above every number the system uses, so that a report never names the wrong cause.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace zarvo {

// The text of the report: prefix + " " + number + ",  '" + text + "'".
std::string errorReportText(std::string_view prefix, const Error& error);

// A failure the system numbered (an errno value), with the system's description of it.
Error systemError(int number);

// The program's own error numbers.
inline constexpr int kErrorIncompleteWrite = 1001;  // the system took part of a write
inline constexpr int kErrorNoPortfolioOpen = 1002;  // an operation needs the open file
inline constexpr int kErrorDamagedFile = 1003;      // the file contradicts its own layout
inline constexpr int kErrorNotACardPosition = 1004; // satz is not a card's head record
inline constexpr int kErrorDeletedMarkTitle = 1005; // a title that would read as deleted
inline constexpr int kErrorOverflow = 1006;         // a number beyond the field it goes into
inline constexpr int kErrorOpenElsewhere = 1007;    // another program run has the file open
inline constexpr int kErrorNotRegularFile = 1008;   // a folder, device, pipe or socket
inline constexpr int kErrorNoLocks = 1009;          // the file system keeps no locks
inline constexpr int kErrorFileReplaced = 1010;     // the name no longer stands for the file
inline constexpr int kErrorFileBusy = 1011;         // another run keeps the file locked too long
inline constexpr int kErrorFileMovedAway = 1012; // written, but the name went elsewhere meanwhile

} // namespace zarvo
