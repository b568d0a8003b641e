// One portfolio, one program: a second start on the portfolio a running Zarvo has open (a
// second double-click in the file manager) brings that program's window forward instead of
// starting a program that could only say the file is open elsewhere.
//
// Every running program listens on a local socket of its own, zarvo-PID.socket in the user's
// runtime folder ($XDG_RUNTIME_DIR, which only the user can enter). A starting program asks
// each of them whether it has the file open, by the file's identity (device and inode, so
// that another spelling of the path, a link or a case difference finds it too). The one that
// has it brings its shown window forward (a question standing over a card first), with the
// desktop's activation token handed over from the start, and says so; the starting program
// then ends. For another file, none, or no runtime folder, the program starts as ever.
//
// A local socket rather than the session bus: it needs no bus (a plain X session, ssh -X, a
// session manager of its own), no service file and no change to the desktop entry, and it is
// asked before the second program has even connected to the display.
#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

namespace zarvo {
struct PortfolioState;
}

class QSocketNotifier;

namespace zarvo::ui {

// Asks the running programs about file (the system's bytes); true when one of them has it
// open and has brought its window forward. Needs no application object.
bool handOverToRunningProgram(const QByteArray& file);

// The desktop's token for bringing a window forward, as a start receives it.
struct ActivationToken {
  QByteArray wayland; // XDG_ACTIVATION_TOKEN
  QByteArray x11;     // DESKTOP_STARTUP_ID
};

// Brings the program's shown window forward: the question standing, if one does, over its
// window; else the window that had the keyboard last, else any shown window.
void bringProgramForward(const ActivationToken& token);

// The running program's side: answers the questions of starting programs while it lives.
class InstanceListener final : public QObject {
  Q_OBJECT
public:
  explicit InstanceListener(const PortfolioState& state);
  ~InstanceListener() override;

  // Whether it listens (there is a runtime folder and the socket could be made).
  bool listening() const { return m_socket >= 0; }

private:
  void answer();

  const PortfolioState& m_state;
  QByteArray m_path;
  int m_socket = -1;
  std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace zarvo::ui
