// A portfolio file written from bytes into a temporary folder and opened as the program opens
// it, ready for an evaluation at the given date.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/date.h"
#include "core/portfolio_file.h"
#include "core/portfolio_fixtures.h"
#include "core/portfolio_state.h"
#include "core/posix_file_system.h"

namespace zarvo {

inline Date ymd(int year, int month, int day) {
  return *Date::fromYmd(year, month, day);
}

class OpenedPortfolio {
  // Declared before the state, so that the file is closed before its folder is removed.
  TempFolder m_folder;
  PosixFileSystem m_posix;
  FileSystem& m_fs;

public:
  explicit OpenedPortfolio(const Bytes& bytes, Date until = ymd(1999, 12, 31),
                           FileSystem* fs = nullptr)
      : m_fs(fs ? *fs : m_posix) {
    state.CurrentFile = m_folder.file("TEST.ZRV");
    writeWholeFile(state.CurrentFile, bytes);
    const FileStatus opened = Sub_valdatei(state, m_fs, CreateFlag::Open);
    EXPECT_TRUE(opened.ok());
    state.EvalUntil = until;
    state.CurrencyUnit = "$";
  }

  PortfolioState state;
};

} // namespace zarvo
