// What the window tests share: a presenter that records message boxes instead of showing
// them, a file chooser that answers from a list, a way to act on a modal window once it is
// open, and a fresh set of services with a pinned clock and a German-style locale.
#pragma once

#include "card/card_totals.h"
#include "core/clock.h"
#include "core/portfolio_file.h"
#include "core/portfolio_state.h"
#include "core/posix_file_system.h"
#include "testing/fixed_regional_settings.h"
#include "ui/file_dialogs.h"
#include "ui/message_box.h"
#include "ui/services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::ui::testing {

class RecordingPresenter final : public MessagePresenter {
public:
  void beep() override { events.push_back("beep"); }
  MessageAnswer present(const Message& message) override {
    events.push_back("box");
    messages.push_back(message);
    if (onPresent) {
      onPresent(message);
    }
    return answer;
  }

  std::vector<std::string> events;
  std::vector<Message> messages;
  MessageAnswer answer = MessageAnswer::Ok;
  std::function<void(const Message&)> onPresent;
};

class ScriptedChooser final : public PortfolioFileChooser {
public:
  std::optional<QString> choose(PortfolioDialogKind kind, QWidget*) override {
    asked.push_back(kind);
    if (answers.empty()) {
      return std::nullopt;
    }
    std::optional<QString> next = answers.front();
    answers.pop_front();
    return next;
  }

  void remember(const QString& path) override { remembered.push_back(path); }
  std::vector<std::string> recentPortfolios() override { return recent; }
  void keepRecentPortfolios(const std::vector<std::string>& paths) override { recent = paths; }

  std::deque<std::optional<QString>> answers;
  std::vector<std::string> recent;
  std::vector<PortfolioDialogKind> asked;
  std::vector<QString> remembered;
};

// A child of a window by its design name (its objectName): "lblT", "lblS(11)", "mnuKs", "cmdDr",
// "Figur1". The windows name every control after the layout, so one lookup serves them all; a
// name that is not there stops the test at once with that name, not later at a null pointer.
template <typename Child> Child& designChild(const QObject& window, std::string_view designName) {
  const QString name =
      QString::fromLatin1(designName.data(), static_cast<qsizetype>(designName.size()));
  auto* found = window.findChild<Child*>(name);
  if (!found) {
    qFatal("%s has no child named %s", qPrintable(window.objectName()), qPrintable(name));
  }
  return *found;
}

// Runs action on the modal window as soon as one is open (a modal exec() has started), while
// the caller's code goes on into that exec(). Gives up after a few seconds so that a test that
// never opens the window fails instead of hanging.
inline void whenModalOpens(std::function<void(QWidget*)> action) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [timer, clock, action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal || clock->elapsed() > 5000) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      if (modal) {
        action(modal);
      }
    }
  });
  timer->start(10);
}

// Types the text one character at a time, as key presses that carry the character; unlike
// QTest::keyClicks this also works for characters beyond ASCII.
inline void typeText(QWidget* widget, const QString& text) {
  for (const QChar character : text) {
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
  }
}

struct TestServices {
  PortfolioState state;
  FixedClock clock{*Date::fromYmd(1995, 6, 30)};
  FixedRegionalSettings regional = FixedRegionalSettings::germanStyle();
  PosixFileSystem fileSystem;
  RecordingPresenter messages;
  ScriptedChooser chooser;
  PrinterFactory printer = defaultPrinter();

  TestServices() {
    state.EvalUntil = clock.today();
    state.MainCaption = "Zarvo - ";
  }
  Services services() { return {state, clock, regional, fileSystem, messages, chooser, printer}; }

  // Creates DEPOT.ZRV in the folder as a new, empty portfolio and makes it the current file.
  void createPortfolioFile(const QString& folder) {
    state.CurrentFile = (folder + QStringLiteral("/DEPOT.ZRV")).toStdString();
    QVERIFY(Sub_valdatei(state, fileSystem, CreateFlag::Create).ok());
  }

  // Saves the card under the title as a new card, with its totals made first.
  void saveNewCard(const std::string& title, Card card) {
    card.title = title;
    card.satz = 0;
    (void)Sub_totals(card);
    state.card = card;
    QVERIFY(Sub_speichern(state).ok());
  }
};

} // namespace zarvo::ui::testing
