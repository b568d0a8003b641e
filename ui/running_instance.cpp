#include "ui/running_instance.h"

#include "core/portfolio_state.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zarvo::ui {

namespace {

constexpr char kSocketPrefix[] = "zarvo-";
constexpr char kSocketSuffix[] = ".socket";
constexpr char kShown[] = "shown\n";
// How long a starting program waits for a running one, and a running one for a question.
constexpr int kAnswerMilliseconds = 5000;
constexpr int kQuestionMilliseconds = 1000;
constexpr qsizetype kLongestQuestion = 4096;

// The user's runtime folder, when it is one that only the user can enter; else nothing.
QByteArray runtimeFolder() {
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  struct stat info {};
  if (folder == nullptr || folder[0] != '/' || ::stat(folder, &info) != 0 ||
      !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
    return {};
  }
  return QByteArray(folder);
}

bool socketAddress(const QByteArray& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path)) {
    return false;
  }
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  return true;
}

// A socket left by a program that ended without taking it away: only ours bear the name.
void removeIfSocket(const QByteArray& path) {
  struct stat info {};
  if (::lstat(path.constData(), &info) == 0 && S_ISSOCK(info.st_mode)) {
    ::unlink(path.constData());
  }
}

bool sendAll(int socket, const QByteArray& text) {
  qsizetype sent = 0;
  while (sent < text.size()) {
    const ssize_t n = ::send(socket, text.constData() + sent,
                             static_cast<std::size_t>(text.size() - sent), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    sent += n;
  }
  return true;
}

// Reads until terminator has arrived, the other side has closed, or the time is over.
QByteArray receiveUntil(int socket, const char* terminator, int milliseconds) {
  QByteArray text;
  char buffer[512];
  while (!text.contains(terminator) && text.size() < kLongestQuestion) {
    pollfd waiting{socket, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, milliseconds);
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      break;
    }
    const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
    if (n <= 0) {
      break;
    }
    text.append(buffer, n);
  }
  return text;
}

QByteArray identityText(const struct stat& info) {
  return QByteArray::number(static_cast<qulonglong>(info.st_dev)) + ' ' +
         QByteArray::number(static_cast<qulonglong>(info.st_ino));
}

// One line without its line feed: a token never holds one.
QByteArray environmentLine(const char* name) {
  QByteArray value = qgetenv(name);
  const qsizetype end = value.indexOf('\n');
  return end >= 0 ? value.left(end) : value;
}

bool askOne(const QByteArray& path, const QByteArray& question) {
  sockaddr_un address{};
  if (!socketAddress(path, address)) {
    return false;
  }
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) {
    return false;
  }
  bool shown = false;
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    shown = sendAll(socket, question) &&
            receiveUntil(socket, "\n", kAnswerMilliseconds) == QByteArray(kShown);
  } else if (errno == ECONNREFUSED) {
    removeIfSocket(path);
  }
  ::close(socket);
  return shown;
}

// The value after "name " on its line of the question.
QByteArray questionValue(const QByteArray& question, const QByteArray& name) {
  for (const QByteArray& line : question.split('\n')) {
    if (line.startsWith(name + ' ')) {
      return line.mid(name.size() + 1);
    }
  }
  return {};
}

// The time of the click that started the program, from the X startup id ("..._TIME1234").
xcb_timestamp_t startupTime(const QByteArray& startupId) {
  const qsizetype at = startupId.lastIndexOf("_TIME");
  if (at < 0) {
    return XCB_CURRENT_TIME;
  }
  bool ok = false;
  const qulonglong time = startupId.mid(at + 5).toULongLong(&ok);
  return ok ? static_cast<xcb_timestamp_t>(time) : XCB_CURRENT_TIME;
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

xcb_window_t rootWindow(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// Asks the window manager to activate window on the user's behalf, at the time of the click
// that asked for it, so that focus-stealing prevention lets it through.
void activateOnX11(xcb_connection_t* connection, xcb_window_t window, xcb_timestamp_t time) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = atomNamed(connection, "_NET_ACTIVE_WINDOW");
  event.data.data32[0] = 1; // from an application
  event.data.data32[1] = time;
  xcb_send_event(connection, 0, rootWindow(connection),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
}

// Ends the desktop's start-up notice (the busy pointer of the launcher): the starting program
// would have ended it with its first window, which it never shows.
void endStartupNotice(xcb_connection_t* connection, xcb_window_t window, const QByteArray& id) {
  QByteArray quoted;
  for (char c : id) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
  }
  const QByteArray message = "remove: ID=\"" + quoted + "\"";
  const xcb_atom_t begin = atomNamed(connection, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = atomNamed(connection, "_NET_STARTUP_INFO");
  // The message goes in pieces of 20 bytes, the last one ending with its zero byte.
  const qsizetype length = message.size() + 1;
  for (qsizetype at = 0; at < length; at += 20) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = window;
    event.type = at == 0 ? begin : more;
    for (qsizetype i = 0; i < 20 && at + i < message.size(); ++i) {
      event.data.data8[i] = static_cast<uint8_t>(message[at + i]);
    }
    xcb_send_event(connection, 0, rootWindow(connection), XCB_EVENT_MASK_PROPERTY_CHANGE,
                   reinterpret_cast<const char*>(&event));
  }
}

bool isShownWindow(const QWidget* widget) {
  return widget != nullptr && widget->isWindow() && widget->isVisible() &&
         (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog);
}

// The window the user worked in last; followed from the program's start.
QPointer<QWidget>& lastActiveWindow() {
  static QPointer<QWidget> window;
  return window;
}

QWidget* windowToBringForward() {
  if (QWidget* question = QApplication::activeModalWidget(); isShownWindow(question)) {
    return question;
  }
  if (QWidget* last = lastActiveWindow().data(); isShownWindow(last)) {
    return last;
  }
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (isShownWindow(widget)) {
      return widget;
    }
  }
  return nullptr;
}

} // namespace

bool handOverToRunningProgram(const QByteArray& file) {
  struct stat info {};
  const QByteArray folder = runtimeFolder();
  if (folder.isEmpty() || ::stat(file.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return false;
  }
  const QByteArray question = "zarvo 1\nopen " + identityText(info) + "\nwayland " +
                              environmentLine("XDG_ACTIVATION_TOKEN") + "\nx11 " +
                              environmentLine("DESKTOP_STARTUP_ID") + "\n\n";
  DIR* entries = ::opendir(folder.constData());
  if (entries == nullptr) {
    return false;
  }
  bool shown = false;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string name = entry->d_name;
    if (name.rfind(kSocketPrefix, 0) == 0 && name.size() > sizeof kSocketSuffix &&
        name.compare(name.size() - (sizeof kSocketSuffix - 1), std::string::npos, kSocketSuffix) ==
            0 &&
        askOne(folder + '/' + QByteArray::fromStdString(name), question)) {
      shown = true;
      break;
    }
  }
  ::closedir(entries);
  return shown;
}

void bringProgramForward(const ActivationToken& token) {
  QWidget* target = windowToBringForward();
  if (target == nullptr) {
    return;
  }
  // A question stands over its window: that one comes forward with it.
  if (QWidget* owner = target->parentWidget(); owner != nullptr && isShownWindow(owner->window())) {
    owner->window()->raise();
  }
  if (target->isMinimized()) {
    target->showNormal();
  }
  target->raise();
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // Only the X11 platform itself: the offscreen one answers the interface without a connection.
  xcb_connection_t* connection =
      x11 != nullptr && QGuiApplication::platformName() == QLatin1String("xcb") ? x11->connection()
                                                                                : nullptr;
  if (connection != nullptr && target->windowHandle() != nullptr) {
    const auto window = static_cast<xcb_window_t>(target->winId());
    activateOnX11(connection, window, startupTime(token.x11));
    if (!token.x11.isEmpty()) {
      endStartupNotice(connection, window, token.x11);
    }
    xcb_flush(connection);
    return;
  }
  // Wayland's shell takes the token from the environment when the window asks to be active.
  if (!token.wayland.isEmpty()) {
    qputenv("XDG_ACTIVATION_TOKEN", token.wayland);
  }
  target->activateWindow();
}

InstanceListener::InstanceListener(const PortfolioState& state) : m_state(state) {
  QObject::connect(qApp, &QApplication::focusChanged, this, [](QWidget*, QWidget* now) {
    if (now != nullptr && isShownWindow(now->window())) {
      lastActiveWindow() = now->window();
    }
  });
  const QByteArray folder = runtimeFolder();
  if (folder.isEmpty()) {
    return;
  }
  m_path = folder + '/' + kSocketPrefix + QByteArray::number(::getpid()) + kSocketSuffix;
  sockaddr_un address{};
  if (!socketAddress(m_path, address)) {
    return;
  }
  // One left by an earlier program that had this process number and ended without a word.
  removeIfSocket(m_path);
  m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (m_socket < 0) {
    return;
  }
  if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m_socket, 8) != 0) {
    ::close(m_socket);
    m_socket = -1;
    return;
  }
  m_notifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Read);
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, &InstanceListener::answer);
}

InstanceListener::~InstanceListener() {
  if (m_socket >= 0) {
    m_notifier.reset();
    ::close(m_socket);
    removeIfSocket(m_path);
  }
}

void InstanceListener::answer() {
  const int caller = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
  if (caller < 0) {
    return;
  }
  const QByteArray question = receiveUntil(caller, "\n\n", kQuestionMilliseconds);
  const QByteArray asked = questionValue(question, "open");
  struct stat info {};
  const bool hasIt = question.startsWith("zarvo 1\n") && !asked.isEmpty() && m_state.file &&
                     !m_state.CurrentFile.empty() &&
                     ::stat(m_state.CurrentFile.c_str(), &info) == 0 && identityText(info) == asked;
  if (hasIt) {
    bringProgramForward({questionValue(question, "wayland"), questionValue(question, "x11")});
  }
  sendAll(caller, hasIt ? QByteArray(kShown) : QByteArray("no\n"));
  ::close(caller);
}

} // namespace zarvo::ui
