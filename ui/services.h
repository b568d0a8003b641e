// What the windows need from the rest of the program, handed in rather than reached as
// globals: the portfolio-wide state, the clock, the regional settings, the file system, and
// the ways to ask the user (message boxes and file dialogs). The program builds the real ones;
// a test builds its own.
#pragma once

namespace zarvo {
class Clock;
class FileSystem;
class RegionalSettings;
struct PortfolioState;
} // namespace zarvo

namespace zarvo::ui {

class MessagePresenter;
class PortfolioFileChooser;

struct Services {
  PortfolioState& state;
  const Clock& clock;
  const RegionalSettings& regional;
  FileSystem& fileSystem;
  MessagePresenter& messages;
  PortfolioFileChooser& fileChooser;
};

} // namespace zarvo::ui
