// The font family the program draws its windows and charts in.
//
// The layouts were measured for a face with Arial's widths, so the program prefers one where
// the system has it; the windows and the command-line tool's chart pictures ask here, so that
// both draw with the same face.
#pragma once

#include <string>

namespace zarvo {

// "Liberation Sans", "Arial" or "Arimo", the first one installed; empty when none is.
std::string preferredFamily();

} // namespace zarvo
