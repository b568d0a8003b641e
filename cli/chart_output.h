// Where zrvtool chart puts its picture: the one file a zrvtool command writes that the user
// names freely, so the one place where a slip of the keyboard (the portfolio's own name, a
// link to it, another portfolio a window has open) could otherwise cost a portfolio its cards.
//
// OUT is taken only when it is a new name or a regular file that is no portfolio: a symbolic
// link, a folder, a device, a pipe or a socket is refused without being opened (so a pipe
// cannot keep the command waiting), and so are the portfolio being drawn and every file whose
// record 6 starts with the portfolio signature "initok". The picture is written whole into a
// new file beside OUT, put on the disk, and then renamed to OUT:
// - a new OUT is made by a rename that never replaces a name, so a file that appeared under
//   it in the meantime is left as it is and the command says so;
// - an existing OUT is exchanged with the new file in one step, and the file that comes back
//   is checked to be the one that was looked at (else the exchange is undone); where the
//   file system cannot exchange, OUT is looked at once more just before a plain rename.
// The file beside OUT is removed on every failure and on an interrupt or termination signal,
// so a picture is either there whole or not at all, and OUT is never written into in place.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace zarvo::cli {

// Error number 0: OUT was refused, the text says why (nothing was written); any other number
// is the system's for a write that failed (nothing is left of it).
Status writePictureFile(const std::string& out, std::string_view bytes,
                        const std::string& portfolio);

} // namespace zarvo::cli
