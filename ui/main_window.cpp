/*
 * Builds the main window and carries a portfolio through being chosen, opened, shown and closed.
 * The File menu, the list of last portfolios and a dropped file all lead to usePortfolio, which
 * puts the path into the shared state and opens it; showFileState or showNoFileState then brings
 * the caption, the two file lines and the commands into line with the result. The "Evaluate until"
 * field is a view of the date in the same state. The panels, buttons, date field and menus must
 * exist before either state is shown, because both reach into them.
 */
#include "ui/main_window.h"

#include "core/date_parser.h"
#include "core/portfolio_file.h"
#include "core/portfolio_state.h"
#include "core/value_format.h"
#include "core/window_caption.h"
#include "ui/date_field.h"
#include "ui/file_reports.h"
#include "ui/help_window.h"
#include "ui/info_window.h"
#include "ui/message_box.h"
#include "ui/new_card_dialog.h"
#include "ui/path_elision.h"
#include "ui/path_text.h"
#include "ui/pictures.h"
#include "ui/shapes.h"
#include "ui/twips.h"
#include "ui/window_caption.h"
#include "ui/window_style.h"

#include "platform/file_url.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <system_error>

namespace zarvo::ui {

namespace {

constexpr double kWidth = 8670;
// The height of the client area alone; the constructor adds the menu bar when it places the
// window.
constexpr double kHeight = 6015;
const QColor kMainCyan{0, 192, 192};
const QColor kNoFileRed{255, 0, 0};
constexpr double kPanelTitleHeight = 330;
constexpr double kButtonWidth = 3135;
constexpr double kButtonHeight = 375;

// One command button: the command is its key in m_buttons, designName becomes the object name, and
// the "&" in the caption marks the Alt key. The position is in twips within the client area; all
// buttons share one size.
struct ButtonLayout {
  MainCommand command;
  const char* designName;
  const char* caption;
  double left;
  double top;
};

// In tab order.
constexpr std::array<ButtonLayout, kMainCommandCount> kButtons = {{
    {MainCommand::Summary, "cmdAUe", "Portfolio &Summary ...", 600, 3120},
    {MainCommand::NewCard, "cmdNKa", "Create &New Card ...", 600, 3840},
    {MainCommand::SumStatistics, "cmdAkSt", "S&um Statistics ...", 4920, 3120},
    {MainCommand::InvestmentPie, "cmdtti", "&Investment Pie Chart", 4920, 3480},
    {MainCommand::EarningsPie, "cmdtte", "&Earnings Pie Chart", 4920, 3840},
    {MainCommand::DividendsPie, "cmdttd", "Current Year &Dividends, Pie Ch.", 4920, 4200},
    {MainCommand::YearDevelopment, "cmdtdev", "1 &Year Development", 4920, 4560},
    {MainCommand::TotalValue, "cmdGesT", "Total &Value at Specified Prices ...", 4920, 4920},
}};

// Uses the enumerator's value as the place in m_buttons, so the values must run from 0 to
// kMainCommandCount - 1 without gaps. The order of kButtons is free of this and sets only the tab
// order.
std::size_t indexOf(MainCommand command) {
  return static_cast<std::size_t>(command);
}

// The date as every other date of the program, in the short date form with four digits for the
// year (the system's short form may have two), then the time of day in the system's short form,
// in the date's digits (an Arabic locale writes its time in Arabic-Indic ones). Each is isolated
// where it reads right to left, so that the time never stands inside the date.
QString fileDateText(std::chrono::system_clock::time_point when, const RegionalSettings& settings) {
  const auto msecs =
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecs);
  const QDate day = local.date();
  // A day that Date does not accept has no short form of the program's own, so the system's form
  // then serves for date and time together.
  const std::optional<Date> date = Date::fromYmd(day.year(), day.month(), day.day());
  if (!date) {
    return QLocale::system().toString(local, QLocale::ShortFormat);
  }
  // Only the digits are exchanged: an Arabic-Indic three has the digit value 3 and becomes '0' +
  // 3, while separators and a day-half mark stay as the locale writes them.
  QString time = QLocale::system().toString(local.time(), QLocale::ShortFormat);
  for (QChar& c : time) {
    if (c.isDigit()) {
      c = QLatin1Char(static_cast<char>('0' + c.digitValue()));
    }
  }
  return QString::fromStdString(isolatedForLine(formatShortDate(*date, settings))) + u' ' +
         QString::fromStdString(isolatedForLine(time.toStdString()));
}

// The failures the standard library raises itself, as an error report can name them.
Error errorOfCurrentException() {
  // Throws the exception in hand once more to sort it by type, so this may be called only from
  // within a catch block; elsewhere a bare throw ends the program. An exception of a type not
  // listed here passes on to the caller.
  try {
    throw;
  } catch (const std::system_error& failure) {
    return {failure.code().value(), failure.what()};
  } catch (const std::bad_alloc&) {
    // bad_alloc carries no error number, so the system's own number and text for lack of memory
    // stand in for it.
    return {ENOMEM, std::strerror(ENOMEM)};
  }
}

// The one portfolio a drop hands over, as the file system's bytes; nothing for anything else.
std::optional<std::string> droppedPortfolio(const QMimeData* data) {
  // Exactly one URL counts: with two files dropped there is no telling which one to open, so
  // neither is taken. The drag and the drop both ask here and so agree on what is accepted.
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) {
    return std::nullopt;
  }
  // Stays in the encoded form, percent escapes included, because localFileOfUrl does the decoding
  // into a path. An empty path from it means that the URL names no local file.
  const QByteArray url = data->urls().constFirst().toEncoded();
  if (!url.toLower().startsWith("file:")) {
    return std::nullopt;
  }
  const FileUrlReading reading = localFileOfUrl(url);
  if (reading.path.isEmpty()) {
    return std::nullopt;
  }
  return reading.path.toStdString();
}

} // namespace

MainWindow::MainWindow(Services services) : m_services(services) {
  setObjectName(QStringLiteral("frmPrgV"));
  setWindowIcon(programIcon());

  auto* client = new QWidget(this);
  setBackground(*client, kMainCyan);
  // The minimum is set on the central widget rather than the window, so the menu bar's height
  // comes on top of it.
  client->setMinimumSize(twipsSize(kWidth, kHeight));
  setCentralWidget(client);

  // The order counts: the date field takes its tab place after the Total Value button, and the
  // file states below switch the buttons, the date field and two menu items.
  createPanels(client);
  createButtons(client);
  createDateField(client);
  createMenus();

  setAcceptDrops(true);
  setCaption();
  // The path stands in red until showFileState has opened the file again; only then does it turn
  // black.
  showPath(*m_fileName, pathText(m_services.state.CurrentFile));
  setTextColour(*m_fileName, kNoFileRed);
  if (m_services.state.CurrentFile.empty()) {
    showNoFileState();
  } else {
    showFileState();
  }
  resetEvalUntil();

  // The layout's client area lies below the menu bar.
  const int menuHeight = menuBar()->sizeHint().height();
  placeWindow(*this, CenterOnScreen(kWidth, kHeight), kWidth, kHeight + pixelsToTwips(menuHeight));
}

void MainWindow::createPanels(QWidget* client) {
  struct Panel {
    const char* titleName;
    const char* title;
    double left, top, width, height, titleTop;
  };
  constexpr std::array<Panel, 3> panels = {{
      {"lblPrgv", "Current Portfolio Data File:", 360, 240, 7935, 1695, 360},
      {"lblPfV", "Edit/View Portfolio:", 360, 2520, 3615, 2055, 2640},
      {"lblPfS", "Portfolio Statistics:", 4680, 2520, 3615, 3255, 2640},
  }};
  const QFont titleFont = programFont(12, FontWeight::Bold);
  for (const Panel& panel : panels) {
    // The panel is made before its title, as later siblings are drawn on top; a title made first
    // would be hidden.
    auto* shape = new SunkenPanel(client);
    placeChild(*shape, panel.left, panel.top, panel.width, panel.height);
    makeLabel(client, panel.titleName, QString::fromLatin1(panel.title), panel.left, panel.titleTop,
              panel.width, kPanelTitleHeight, titleFont, Qt::AlignHCenter | Qt::AlignTop);
  }

  // Made after the panels, so that it lies on the topmost one, and before the two file lines,
  // which lie on it: they span 960 to 1605 within the box's 840 to 1710.
  auto* box = new OutlinedBox(client, Qt::white, Qt::black);
  box->setObjectName(QStringLiteral("shp1"));
  placeChild(*box, 600, 840, 7455, 870);
  const QFont lineFont = programFont(9.75, FontWeight::Bold);
  m_fileName = makeLabel(client, "lbl1", QString(), 720, 960, 7215, 285, lineFont);
  m_fileInfo = makeLabel(client, "lbl2", QString(), 720, 1320, 7215, 285, lineFont);
}

void MainWindow::createButtons(QWidget* client) {
  QWidget* previous = nullptr;
  for (const ButtonLayout& layout : kButtons) {
    auto* button = new QPushButton(QString::fromLatin1(layout.caption), client);
    button->setObjectName(QString::fromLatin1(layout.designName));
    // Enter on a focused command presses it, as Space does.
    button->setAutoDefault(true);
    placeChild(*button, layout.left, layout.top, kButtonWidth, kButtonHeight);
    // Stored under the command, not under the loop's position, so that button() finds it however
    // kButtons is ordered.
    m_buttons[indexOf(layout.command)] = button;
    // Each button is chained to the one before it; the first has none, and the date field later
    // joins on after the last.
    if (previous) {
      setTabOrder(previous, button);
    }
    previous = button;
  }
  // The one button this window answers by itself; startNewCard passes the new card on through
  // newCardStarted.
  connect(&button(MainCommand::NewCard), &QPushButton::clicked, this, &MainWindow::startNewCard);
}

void MainWindow::createDateField(QWidget* client) {
  makeLabel(client, "lbletd", QStringLiteral("Evaluate until"), 4920, 5440, 1575, 285, font());
  m_evalUntil = new DateField(client);
  m_evalUntil->setObjectName(QStringLiteral("txtetd"));
  placeChild(*m_evalUntil, 6480, 5400, 1575, 285);
  // A portfolio dropped on the field opens like one dropped anywhere else on the window,
  // instead of its name being pasted into the date.
  m_evalUntil->setAcceptDrops(false);
  setTabOrder(&button(MainCommand::TotalValue), m_evalUntil);

  connect(m_evalUntil, &DateField::enterPressed, this, &MainWindow::acceptEvalUntil);
  // Up and Down leave the field without accepting: what was typed gives way to the date in the
  // state. Up goes to the button just above, Down wraps round to the first one.
  connect(m_evalUntil, &DateField::upPressed, this, [this] {
    resetEvalUntil();
    button(MainCommand::TotalValue).setFocus(Qt::OtherFocusReason);
  });
  connect(m_evalUntil, &DateField::downPressed, this, [this] {
    resetEvalUntil();
    button(MainCommand::Summary).setFocus(Qt::OtherFocusReason);
  });
}

void MainWindow::createMenus() {
  auto addAction = [](QMenu* menu, const char* designName, const char* caption) {
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(designName));
    return action;
  };

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuDt"));
  m_newPortfolio = addAction(file, "mnuDN", "&New Portfolio ...");
  m_openPortfolio = addAction(file, "mnuDO", "&Open Portfolio ...");
  m_closePortfolio = addAction(file, "mnuDS", "&Close Portfolio");
  file->addSeparator()->setObjectName(QStringLiteral("mnuTl2"));
  // The last portfolios come between the two separators, once the menu opens.
  m_recentSeparator = file->addSeparator();
  m_recentSeparator->setObjectName(QStringLiteral("mnuRecentLine"));
  m_recentSeparator->setVisible(false);
  // "Alt+F4" is part of the caption: it names the desktop's own key for closing the window.
  m_exit = addAction(file, "mnuBe", "&Exit            Alt+F4");
  m_fileMenu = file;
  // The list is made anew at each opening, so a file deleted or moved since the last time drops
  // out without a restart.
  connect(file, &QMenu::aboutToShow, this, &MainWindow::showRecentPortfolios);

  // The rates of return: our own menu, between File and Help, so that no button moves.
  QMenu* returns = menuBar()->addMenu(QStringLiteral("&Returns"));
  returns->setObjectName(QStringLiteral("mnuRt"));
  m_ratesOfReturn = addAction(returns, "mnuRtR", "&Rates of Return ...");

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHh"));
  m_introduction = addAction(help, "mnuH1", "I&ntroduction ...");
  m_introduction->setShortcut(QKeySequence(Qt::Key_F1));
  m_commandsAndMenus = addAction(help, "mnuH2", "&Commands and Menus ...");
  help->addSeparator()->setObjectName(QStringLiteral("mnuTl1"));
  m_info = addAction(help, "mnuIn", "&Info ...");

  connect(m_newPortfolio, &QAction::triggered, this, &MainWindow::newPortfolio);
  connect(m_openPortfolio, &QAction::triggered, this, &MainWindow::openPortfolio);
  connect(m_closePortfolio, &QAction::triggered, this, &MainWindow::closePortfolio);
  connect(m_exit, &QAction::triggered, this, &MainWindow::exitProgram);
  connect(m_introduction, &QAction::triggered, this,
          [this] { showHelpPage(HelpPage::Introduction); });
  connect(m_commandsAndMenus, &QAction::triggered, this,
          [this] { showHelpPage(HelpPage::CommandsAndMenus); });
  connect(m_info, &QAction::triggered, this, [this] { showInfo(this); });
}

// Follows the stored pointer without a test, so it may be used only after createButtons has run.
QPushButton& MainWindow::button(MainCommand command) {
  return *m_buttons[indexOf(command)];
}

void MainWindow::setCaption() {
  showCaption(*this, m_services.state,
              windowCaption(kMainWindowName, m_services.state.CurrentFile));
}

// Covers what needs an open portfolio. New, Open, Exit and the help stay enabled, so there is a
// way on without a file. Enabling turns on Create New Card as well, which is why
// showChangesRefused has to come afterwards.
void MainWindow::setFileCommandsEnabled(bool enabled) {
  for (QPushButton* command : m_buttons) {
    command->setEnabled(enabled);
  }
  m_evalUntil->setEnabled(enabled);
  m_closePortfolio->setEnabled(enabled);
  m_ratesOfReturn->setEnabled(enabled);
}

// Changes only what is shown and leaves the state alone. The caption is made with an empty name
// instead of CurrentFile, because usePortfolio calls this when the new path is already set but not
// yet opened.
void MainWindow::showNoFileState() {
  showCaption(*this, m_services.state, windowCaption(kMainWindowName, {}));
  m_fileName->setText(QString::fromLatin1(kNoFileText));
  m_fileName->setToolTip(QString());
  setTextColour(*m_fileName, kNoFileRed);
  m_fileInfo->clear();
  setFileCommandsEnabled(false);
}

// Opens the file again first and touches the display only when that worked; on failure the window
// falls back to the look without a file.
void MainWindow::showFileState() {
  PortfolioState& state = m_services.state;
  const Status reopened = reopenPortfolioFile(state, m_services.fileSystem);
  if (!reopened.ok()) {
    // The file was there a moment ago: the report says which one could not be opened again.
    Error error = reopened.error();
    // The path is put in front only when the text lacks it: "Permission denied" for /a/b.zrv
    // becomes "/a/b.zrv: Permission denied", and a text that already names the file is not given
    // it twice.
    if (error.text.find(state.CurrentFile) == std::string::npos) {
      error.text = state.CurrentFile + ": " + error.text;
    }
    reportError(m_services.messages, kValdateiPrefix, error);
    showNoFileState();
    return;
  }
  setCaption();
  showPath(*m_fileName, pathText(state.CurrentFile));
  setTextColour(*m_fileName, Qt::black);
  // Size and date are only information: if they cannot be read, the second line stays blank and
  // the portfolio is still usable.
  const Result<FileInfo> info = m_services.fileSystem.info(state.CurrentFile);
  if (info.ok()) {
    m_fileInfo->setText(QString::number(info.value().size) +
                        QStringLiteral(" Bytes, last changed on ") +
                        fileDateText(info.value().lastModified, m_services.regional));
  } else {
    m_fileInfo->clear();
  }
  if (!state.CurrentFile.empty()) {
    setFileCommandsEnabled(true);
  }
  // Has to come last, since it adds to the file line set above and takes back one of the commands
  // just enabled.
  showChangesRefused();
}

// A portfolio that can only be looked at says so on its file line and offers no new card.
void MainWindow::showChangesRefused() {
  if (!m_services.state.changesRefused) {
    return;
  }
  m_fileInfo->setText(m_fileInfo->text() + QStringLiteral("  -  read-only"));
  button(MainCommand::NewCard).setEnabled(false);
}

// Said once, when the portfolio is opened, before anything can be typed into it.
void MainWindow::tellChangesRefused() {
  const PortfolioState& state = m_services.state;
  if (!state.changesRefused) {
    return;
  }
  // The number is filled into the last literal alone, before the pieces are joined, so a "%1" in a
  // file name or an error text is left as it is.
  showFallbackNotice(
      m_services.messages,
      pathText(state.CurrentFile) + QLatin1Char('\r') + QStringLiteral("is opened read-only: ") +
          QString::fromUtf8(state.changesRefused->text) +
          QStringLiteral(" (error %1).\rThe summary, the cards and every evaluation can be "
                         "looked at, printed and copied; Create New Card, pasting, "
                         "editing lines and titles and Delete Card are not offered.")
              .arg(state.changesRefused->number));
}

void MainWindow::newPortfolio() {
  askForPortfolio(PortfolioDialogKind::Create);
}

void MainWindow::openPortfolio() {
  askForPortfolio(PortfolioDialogKind::Open);
}

// Hands usePortfolio a chooser that merely returns the path, so that a recent or dropped file gets
// the same checks, reports and notices as one picked in the dialog. The path is captured by
// reference, which holds because the chooser is called before usePortfolio returns.
void MainWindow::openPortfolioFile(const std::string& path) {
  usePortfolio(PortfolioDialogKind::Open, [&path] { return std::optional<std::string>(path); });
}

// A cancelled dialog gives nothing, which usePortfolio takes as leaving all as it is. A chosen
// name is turned into the file system's bytes, the form in which CurrentFile is kept.
void MainWindow::askForPortfolio(PortfolioDialogKind kind) {
  usePortfolio(kind, [this, kind]() -> std::optional<std::string> {
    const std::optional<QString> chosen = m_services.fileChooser.choose(kind, this);
    if (!chosen) {
      return std::nullopt;
    }
    return QFile::encodeName(*chosen).toStdString();
  });
}

void MainWindow::usePortfolio(PortfolioDialogKind kind,
                              const std::function<std::optional<std::string>()>& choosePath) {
  PortfolioState& state = m_services.state;
  const bool create = kind == PortfolioDialogKind::Create;
  try {
    // The choice is made inside the try block, so a failure in the dialog is reported like one in
    // opening. Until a path is there the current portfolio stays untouched.
    const std::optional<std::string> path = choosePath();
    if (path) {
      // The path as chosen: on a case-sensitive file system another spelling names another
      // file.
      state.CurrentFile = *path;
      // The previous file is let go and its commands are switched off before the new one is
      // opened, so a message shown meanwhile does not stand over a window that still offers the
      // old portfolio.
      state.file.reset();
      showNoFileState();
      const FileStatus opened = create
                                    ? Sub_valdatei(state, m_services.fileSystem, CreateFlag::Create)
                                    : openForWindow(state, m_services.fileSystem);
      if (opened.ok()) {
        // Only a portfolio that opened is remembered, so a failed attempt does not enter the list.
        // The test handed to withRecentPortfolio tells whether an earlier entry can still be
        // found.
        m_services.fileChooser.remember(QFile::decodeName(QByteArray::fromStdString(*path)));
        PortfolioFileChooser& chooser = m_services.fileChooser;
        chooser.keepRecentPortfolios(withRecentPortfolio(
            chooser.recentPortfolios(), *path, [this](const std::string& earlier) {
              return m_services.fileSystem.info(earlier).ok();
            }));
        // The window shows the new file first, so that the read-only notice appears over the
        // portfolio it speaks of.
        showFileState();
        tellChangesRefused();
      } else {
        showFileReport(m_services.messages, opened.error());
        showNoFileState();
      }
    }
  } catch (...) {
    reportError(m_services.messages, create ? kMnuDNPrefix : kMnuDOPrefix,
                errorOfCurrentException());
  }
  // An enabled Summary button is the sign that a portfolio is open. This also runs after a
  // cancelled dialog, where the earlier portfolio gets the focus back; with none open the focus is
  // left alone.
  if (button(MainCommand::Summary).isEnabled()) {
    button(MainCommand::Summary).setFocus(Qt::OtherFocusReason);
  }
}

void MainWindow::showRecentPortfolios() {
  // The old entries are taken out of the menu at once but deleted only later by the event loop, so
  // that none vanishes while its own signal is still being handled.
  for (QAction* action : m_recent) {
    m_fileMenu->removeAction(action);
    action->deleteLater();
  }
  m_recent.clear();
  for (const std::string& path : m_services.fileChooser.recentPortfolios()) {
    // A file that cannot be found now is only left out of the menu; the kept list is not changed,
    // so it returns once its drive is mounted again.
    if (!m_services.fileSystem.info(path).ok()) {
      continue;
    }
    // Counts the entries shown, not the places in the list: if the second of three files is
    // missing, the third gets the number 2.
    const int number = static_cast<int>(m_recent.size()) + 1;
    // A path's own '&' is no accelerator.
    QString caption = pathText(path);
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto* action = new QAction(
        QLatin1Char('&') + QString::number(number) + QLatin1Char(' ') + caption, m_fileMenu);
    action->setObjectName(QStringLiteral("mnuRecent") + QString::number(number));
    // The path is captured by value, because the entry is chosen long after this loop has ended.
    connect(action, &QAction::triggered, this, [this, path] { openPortfolioFile(path); });
    m_fileMenu->insertAction(m_recentSeparator, action);
    m_recent.push_back(action);
  }
  m_recentSeparator->setVisible(!m_recent.empty());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // A drag left unaccepted here is not offered to dropEvent, and the pointer shows that it cannot
  // be dropped.
  if (droppedPortfolio(event->mimeData())) {
    event->acceptProposedAction();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::optional<std::string> path = droppedPortfolio(event->mimeData());
  if (!path) {
    return;
  }
  event->acceptProposedAction();
  // After the drop is over: the file's messages are modal, and the dragging program waits
  // for the drop's end.
  QTimer::singleShot(0, this, [this, dropped = *path] { openPortfolioFile(dropped); });
}

void MainWindow::closePortfolio() {
  // The qualified name reaches the free function; the bare one would find this member first.
  zarvo::closePortfolio(m_services.state);
  showNoFileState();
}

void MainWindow::exitProgram() {
  zarvo::closePortfolio(m_services.state);
  QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing the main window from the desktop ends the program like "Exit", without a question.
  zarvo::closePortfolio(m_services.state);
  QMainWindow::closeEvent(event);
}

void MainWindow::returnTo(MainCommand command) {
  show();
  raise();
  activateWindow();
  button(command).setFocus(Qt::OtherFocusReason);
}

void MainWindow::startNewCard() {
  PortfolioState& state = m_services.state;
  // The title doubles as the dialog's answer: emptied beforehand, it is still empty after a
  // cancel, whereas the title of the last card would pass for a new one.
  state.card.title.clear();
  NewCardDialog dialog(state.card, this);
  dialog.exec();
  if (state.card.title.empty()) {
    setEnabled(true);
    activateWindow();
    button(MainCommand::NewCard).setFocus(Qt::OtherFocusReason);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // A fresh card takes the place of the old one, so that no line or figure of an earlier card
  // stays behind. The title is moved out first, since the assignment below overwrites the card
  // that holds it.
  Card fresh;
  fresh.title = std::move(state.card.title);
  // A card never saved: closing it asks whether to save it.
  fresh.changed = 1;
  state.card = std::move(fresh);
  // Slots connected directly run within this call, so the hourglass lasts until they are done.
  Q_EMIT newCardStarted();
  QApplication::restoreOverrideCursor();
}

// Writes the date of the state into the field, never the other way round; whatever was typed and
// not accepted is lost.
void MainWindow::resetEvalUntil() {
  m_evalUntil->setText(
      QString::fromStdString(formatShortDate(m_services.state.EvalUntil, m_services.regional)));
}

void MainWindow::acceptEvalUntil() {
  const std::optional<Date> typed =
      parseDate(m_evalUntil->text().toStdString(), m_services.regional);
  // Text that is no date changes nothing: the last valid date returns and the focus stays in the
  // field for another try.
  if (!typed) {
    resetEvalUntil();
    return;
  }
  m_services.state.EvalUntil = *typed;
  // Shows the accepted date in the program's short form, however it was typed.
  resetEvalUntil();
  button(MainCommand::SumStatistics).setFocus(Qt::OtherFocusReason);
}

// Returns once the help is closed. Meanwhile the shared answer holds the page shown, and
// afterwards it is empty, so no other answer may be waiting there.
void MainWindow::showHelpPage(HelpPage page) {
  showHelp(m_services.state, page, this);
}

} // namespace zarvo::ui
