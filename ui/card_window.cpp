#include "ui/card_window.h"

#include "card/card_closing.h"
#include "card/card_title.h"
#include "card/card_totals.h"
#include "card/clipboard_text.h"
#include "core/error_report.h"
#include "core/portfolio_file.h"
#include "core/portfolio_state.h"
#include "core/window_caption.h"
#include "ui/card_input.h"
#include "ui/card_window_form.h"
#include "ui/file_reports.h"
#include "ui/form_description.h"
#include "ui/help_window.h"
#include "ui/info_window.h"
#include "ui/message_box.h"
#include "ui/new_card_dialog.h"
#include "ui/path_text.h"
#include "ui/pictures.h"
#include "ui/save_prompt.h"
#include "ui/shapes.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/waiting.h"
#include "ui/window_caption.h"
#include "ui/window_style.h"
#include "ui/windows1252.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

#include <string>

namespace zarvo::ui {

namespace {

// In twips, 1440 to the inch, so the width of 9375 is about 6.5 inches.
constexpr double kWidth = 9375;
constexpr double kHeight = 6585;
// The client area below the menu bar: the layout's height would cut the last yield row, whose
// labels end at 6615 twips, so it reaches 90 twips below them.
constexpr double kClientHeight = 6705;

// The length is passed on explicitly because a string_view need not end in a null character.
QString latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QAction* addItem(QMenu* menu, const QString& designName, const QString& caption,
                 const QKeySequence& shortcut = {}) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(designName);
  item->setShortcut(shortcut);
  return item;
}

QAction* addItem(QMenu* menu, const char* designName, const char* caption,
                 const QKeySequence& shortcut = {}) {
  return addItem(menu, QString::fromLatin1(designName), QString::fromLatin1(caption), shortcut);
}

QMenu* addSubmenu(QMenu* parent, const char* designName, const char* caption) {
  QMenu* submenu = parent->addMenu(QString::fromLatin1(caption));
  submenu->setObjectName(QString::fromLatin1(designName));
  return submenu;
}

void addSeparator(QMenu* menu, const char* designName) {
  menu->addSeparator()->setObjectName(QString::fromLatin1(designName));
}

// "Zarvo - Card 12 Toyota Motor": the card number (none before the card is first saved) and
// the title without its trailing blanks.
std::string printJobName(const Card& card) {
  std::string name = zarvo::printJobName(kCardWindowName) + ' ';
  if (card.satz > 0) {
    name += std::to_string(card.cardNumber()) + ' ';
  }
  return name + fromWindows1252(card.title).trimmed().toStdString();
}

} // namespace

// The clipboard may hand out no data object at all; that counts as NoText, the same as a picture
// or other content without text.
ClipboardContent systemClipboardContent() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText() ? ClipboardContent::Text : ClipboardContent::NoText;
}

CardWindow::CardWindow(Services services) : m_services(services) {
  setObjectName(QStringLiteral("frmKarte"));
  useProgramWindowFrame(*this);
  setWindowIcon(programIcon());

  auto* client = new QWidget(this);
  setBackground(*client, kWindowGrey);
  setCentralWidget(client);
  // The window's own keys (Esc, the shortcuts) need a widget that holds the keyboard while no
  // box is open. Without one, a menu opened with Alt would keep the keyboard in the menu bar
  // after its command, and the menu bar would swallow Esc.
  client->setFocusPolicy(Qt::StrongFocus);

  PortfolioState& state = m_services.state;
  showCaption(*this, state, windowCaption(kCardWindowName, state.CurrentFile));

  m_form = buildCardForm(client, fromUtf8(state.CurrencyUnit));
  std::string& inputResult = state.inputResult;
  m_lineBox = new AnswerBox(*m_form.txtIn, inputResult, AfterAnswer::Empties);
  m_titleBox = new AnswerBox(*m_form.txtT, inputResult, AfterAnswer::KeepsText);
  connect(m_lineBox, &AnswerBox::answered, this, &CardWindow::takeLineBoxAnswer);
  connect(m_titleBox, &AnswerBox::answered, this, &CardWindow::takeTitleAnswer);
  createMenus();

  // The layout's client area lies below the menu bar.
  const double menuHeight = pixelsToTwips(menuBar()->sizeHint().height());
  placeWindow(*this, CenterOnScreen(kWidth, kHeight), kWidth, kClientHeight + menuHeight);
  setFixedSize(size());
  client->setFocus(Qt::OtherFocusReason);
}

CardWindow::~CardWindow() = default;

void CardWindow::createMenus() {
  createCardMenu();
  createClipboardMenu();
  createHelpMenu();
}

void CardWindow::createCardMenu() {
  m_cardMenu = menuBar()->addMenu(QStringLiteral("&Card"));
  m_cardMenu->setObjectName(QStringLiteral("mnuKb"));

  m_closeCard = addItem(m_cardMenu, "mnuKs", "&Close Card", QKeySequence(Qt::CTRL | Qt::Key_S));
  addSeparator(m_cardMenu, "mnuTl1");
  m_addLine = addItem(m_cardMenu, "mnuZa", "&Add Line ...", QKeySequence(Qt::CTRL | Qt::Key_A));

  QMenu* editLineMenu = addSubmenu(m_cardMenu, "mnuZkh", "&Edit Line ...");
  QMenu* deleteLineMenu = addSubmenu(m_cardMenu, "mnuZlh", "&Delete Line");
  for (int k = 1; k <= kMaxLines; ++k) {
    const auto index = static_cast<std::size_t>(k - 1);
    m_editLine[index] = addItem(editLineMenu, indexedName("mnuZk", k), QString::number(k));
    m_deleteLine[index] = addItem(deleteLineMenu, indexedName("mnuZl", k), QString::number(k));
  }

  m_combineMenu = addSubmenu(m_cardMenu, "mnuZvh", "Com&bine 2 lines");
  // The fixed first item: it has no caption and combines nothing.
  m_combineItems.push_back(addItem(m_combineMenu, indexedName("mnuZv", 0), QString()));

  QAction* editTitle =
      addItem(m_cardMenu, "mnuKt", "Edit Card &Title ...", QKeySequence(Qt::CTRL | Qt::Key_T));
  addSeparator(m_cardMenu, "mnuTl2");
  m_yield =
      addItem(m_cardMenu, "mnuRb", "Calculate &Yield ...", QKeySequence(Qt::CTRL | Qt::Key_Y));
  addSeparator(m_cardMenu, "mnuTl3");
  QAction* print = addItem(m_cardMenu, "mnuKd", "&Print Card", QKeySequence(Qt::CTRL | Qt::Key_P));
  addSeparator(m_cardMenu, "mnuTl4");

  m_deleteCardMenu = addSubmenu(m_cardMenu, "mnuKlh", "Delete Card");
  // Choosing the question does nothing; choosing YES is the confirmation.
  QAction* areYouSure = addItem(m_deleteCardMenu, "mnuKl1", "ARE YOU SURE ?");
  QAction* yes = addItem(m_deleteCardMenu, "mnuKl", "     ---  YES  ---");

  m_alwaysOffered = {m_closeCard,
                     editLineMenu->menuAction(),
                     deleteLineMenu->menuAction(),
                     m_combineMenu->menuAction(),
                     editTitle,
                     print,
                     areYouSure,
                     yes,
                     m_combineItems.front()};
  m_changingOffered = {editLineMenu->menuAction(), deleteLineMenu->menuAction(),
                       m_combineMenu->menuAction(), editTitle};

  connect(m_closeCard, &QAction::triggered, this, &CardWindow::closeCard);
  connect(m_addLine, &QAction::triggered, this, &CardWindow::addLine);
  for (int k = 1; k <= kMaxLines; ++k) {
    const auto index = static_cast<std::size_t>(k - 1);
    connect(m_editLine[index], &QAction::triggered, this, [this, k] { editLine(k); });
    connect(m_deleteLine[index], &QAction::triggered, this, [this, k] { deleteLine(k); });
  }
  connect(editTitle, &QAction::triggered, this, &CardWindow::editTitle);
  connect(m_yield, &QAction::triggered, this, &CardWindow::calculateYield);
  connect(yes, &QAction::triggered, this, &CardWindow::deleteCard);
  connect(print, &QAction::triggered, this, &CardWindow::printCard);
}

void CardWindow::createClipboardMenu() {
  m_clipboardMenu = menuBar()->addMenu(QStringLiteral("C&lipboard"));
  m_clipboardMenu->setObjectName(QStringLiteral("mnuCl"));
  QAction* copy =
      addItem(m_clipboardMenu, "mnuClc", "&Copy key data", QKeySequence(Qt::CTRL | Qt::Key_C));
  // Kept out of m_alwaysOffered because pasting also depends on what the clipboard holds.
  m_paste = addItem(m_clipboardMenu, "mnuClp", "&Paste to a new card",
                    QKeySequence(Qt::CTRL | Qt::Key_V));
  m_alwaysOffered.push_back(copy);
  connect(copy, &QAction::triggered, this, &CardWindow::copyKeyData);
  connect(m_paste, &QAction::triggered, this, &CardWindow::pasteToNewCard);
}

// These items are in none of the lists that applyAvailability goes through, so help stays open to
// the user while a question stands.
void CardWindow::createHelpMenu() {
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHh"));
  QAction* introduction = addItem(help, "mnuH1", "I&ntroduction ...");
  QAction* commands = addItem(help, "mnuH2", "&Commands and Menus ...", QKeySequence(Qt::Key_F1));
  addSeparator(help, "mnuTl");
  QAction* info = addItem(help, "mnuIn", "&Info ...");

  connect(introduction, &QAction::triggered, this,
          [this] { showHelp(m_services.state, HelpPage::Introduction, this); });
  connect(commands, &QAction::triggered, this,
          [this] { showHelp(m_services.state, HelpPage::CommandsAndMenus, this); });
  connect(info, &QAction::triggered, this, [this] { showInfo(this); });
}

// The texts arrive in different encodings: the title in Windows-1252, the path with a conversion
// of its own, the rest in UTF-8. Decoding one as another would garble its accented letters.
void CardWindow::showCard(const CardView& view) {
  applyCommands(view.commands);

  setLabelCaption(*m_form.lblT, fromWindows1252(view.lblT));
  setLabelCaption(*m_form.lblsz, fromUtf8(view.lblsz));
  setLabelCaption(*m_form.lblpd, pathText(view.lblpd));

  // Every row is written, not just those in use, so that a row freed by a deleted line does not
  // keep its old text.
  for (int row = 1; row <= kMaxLines; ++row) {
    const CardRowCells& cells = view.row(row);
    setLabelCaption(cell(CardColumn::Vg, row), fromUtf8(cells.lblVg));
    setLabelCaption(cell(CardColumn::An, row), fromUtf8(cells.lblAn));
    setLabelCaption(cell(CardColumn::Da, row), fromUtf8(cells.lblDa));
    setLabelCaption(cell(CardColumn::Du, row), fromUtf8(cells.lblDu));
    setLabelCaption(cell(CardColumn::ZG, row), fromUtf8(cells.lblZG));
  }
  for (int i = 1; i <= kTotalsCells; ++i) {
    setLabelCaption(lblS(i), fromUtf8(view.lblS(i)));
  }
}

// Builds the whole view anew from the shared state, which also replaces whatever a running
// question wrote into single cells. The clipboard is read at the same moment, so the paste item is
// up to date too.
void CardWindow::displayCard() {
  const WaitCursor hourglass;
  showCard(Sub_showcard(m_services.state, m_services.regional, systemClipboardContent()));
}

void CardWindow::applyCommands(const CardCommands& commands) {
  m_commands = commands;
  m_closeCard->setText(latin1(commands.closeCaption));
  m_yield->setText(latin1(commands.yieldCaption));
  // Has to come before applyAvailability: new items start out enabled, and when the card is
  // displayed during a command they must be disabled like the rest.
  rebuildCombineItems(commands.combineItems);
  applyAvailability();
}

// A portfolio opened read-only: the card can be looked at, its yield worked out, printed and
// copied, but nothing that would change the file is offered.
bool CardWindow::changesRefused() const {
  return m_services.state.changesRefused.has_value();
}

void CardWindow::applyAvailability() {
  // Disabling the menus greys them in the menu bar; disabling every item as well takes their
  // shortcut keys away, which a disabled menu alone does not.
  const bool idle = !commandRunning();
  const bool changing = idle && !changesRefused();
  m_cardMenu->setEnabled(idle);
  m_clipboardMenu->setEnabled(idle);
  for (QAction* item : m_alwaysOffered) {
    item->setEnabled(idle);
  }
  for (QAction* item : m_changingOffered) {
    item->setEnabled(changing);
  }
  m_yield->setEnabled(idle && m_commands.yieldEnabled);
  m_addLine->setEnabled(changing && m_commands.addLineEnabled);
  for (int k = 1; k <= kMaxLines; ++k) {
    const auto index = static_cast<std::size_t>(k - 1);
    m_editLine[index]->setEnabled(changing && k <= m_commands.lineItemsOffered);
    m_deleteLine[index]->setEnabled(changing && k <= m_commands.lineItemsOffered);
  }
  for (QAction* item : m_combineItems) {
    item->setEnabled(changing);
  }
  m_deleteCardMenu->setEnabled(!changesRefused() && m_commands.deleteCardEnabled);
  // After the submenu, whose own change of state would set its item again.
  m_deleteCardMenu->menuAction()->setEnabled(changing && m_commands.deleteCardEnabled);
  m_paste->setEnabled(changing && m_commands.pasteEnabled);
  if (m_fileLost) {
    // The card is kept only to copy its key data, and to be closed.
    for (QAction* item : m_cardMenu->actions()) {
      item->setEnabled(false);
    }
    for (QAction* item : {m_addLine, m_yield, m_paste}) {
      item->setEnabled(false);
    }
    for (QAction* item : m_editLine) {
      item->setEnabled(false);
    }
    for (QAction* item : m_deleteLine) {
      item->setEnabled(false);
    }
    m_closeCard->setEnabled(idle);
  }
}

// Replaces everything behind the fixed first item. An empty list therefore leaves that item alone
// in the menu.
void CardWindow::rebuildCombineItems(const std::vector<CombineItem>& items) {
  // Combining rebuilds the items from inside the chosen item's own signal, while its menu
  // still works with it: the old items leave the menu now and are deleted once that is over.
  while (m_combineItems.size() > 1) {
    QAction* gone = m_combineItems.back();
    m_combineItems.pop_back();
    m_combineMenu->removeAction(gone);
    // Without its parent the old item is no longer found among the menu's children, where a new
    // item is about to take the same name. Its deletion then rests on deleteLater.
    gone->setParent(nullptr);
    gone->deleteLater();
  }
  for (const CombineItem& item : items) {
    // The list's size serves as the next number: with just the fixed item 0 present, the first
    // pair becomes number 1, the second number 2.
    QAction* added =
        addItem(m_combineMenu, indexedName("mnuZv", static_cast<int>(m_combineItems.size())),
                latin1(item.caption));
    added->setData(QList<QVariant>{item.first, item.second});
    // The handler keeps its own copies of the line numbers, since the item list it was built from
    // may be gone by the time the user chooses.
    const int first = item.first;
    const int second = item.second;
    connect(added, &QAction::triggered, this, [this, first, second] { combine(first, second); });
    m_combineItems.push_back(added);
  }
}

// Changes the paste flag alone; the other flags stay as the last displayed card set them.
void CardWindow::refreshPaste() {
  m_commands.pasteEnabled = systemClipboardContent() == ClipboardContent::Text;
  applyAvailability();
}

// Claims the window for one command. On false the caller must return without touching anything; on
// true it owes an endCommand, unless it ends in leaveCard. Disabled menus would not be enough of a
// barrier, since closeCard is also reached by Esc and by the timer in closeEvent.
bool CardWindow::beginCommand(Running command) {
  if (commandRunning() || m_leaving) {
    return false;
  }
  m_running = command;
  applyAvailability();
  return true;
}

void CardWindow::endCommand() {
  // Reset first, because refreshPaste below works out the items' availability from it and would
  // otherwise leave them all disabled.
  m_running = Running::Nothing;
  // Both boxes are hidden whichever command ran; hiding one that was never shown does no harm, and
  // the caller need not know which was used.
  m_lineBox->hide();
  m_titleBox->hide();
  // txtIn goes back to its own width, which the yield's price question narrows.
  placeChild(*m_form.txtIn, kLineBoxRest.left, kLineBoxRest.top, kLineBoxRest.width,
             kLineBoxRest.height);
  // The clipboard may have changed while the command ran.
  refreshPaste();
}

SavePrompt* CardWindow::savePrompt() const {
  return m_savePrompt.data();
}

// Without an error nothing is shown. Callers display the card first, so the message stands in
// front of the current figures.
void CardWindow::reportFindings(const TotalsFindings& findings) {
  if (findings.consistencyError) {
    showConsistencyError(m_services.messages, fromUtf8(*findings.consistencyError));
  }
}

// One box serves two commands, so m_running decides which run receives the answer. Esc takes the
// same path as the text "ESC", which leaves it to the run to recognise an abandoned command.
void CardWindow::takeLineBoxAnswer() {
  switch (m_running) {
  case Running::LineInput:
    if (m_lineInput) {
      m_lineInput->answer(m_services.state.inputResult);
      askLineQuestion();
    }
    return;
  case Running::Yield:
    if (m_yieldRun) {
      m_yieldRun->answer(m_services.state.inputResult);
      askYieldQuestion();
    }
    return;
  // With no default label, a compiler that checks enum switches can point here when Running gains
  // a value.
  case Running::Nothing:
  case Running::Title:
  case Running::LineChange:
  case Running::SaveQuestion:
  case Running::Deletion:
  case Running::Printing:
  case Running::Clipboard:
    return;
  }
}

void CardWindow::addLine() {
  if (changesRefused()) {
    return;
  }
  if (!beginCommand(Running::LineInput)) {
    return;
  }
  runLineInput(zarvo::addLine(m_services.state.card, m_services.regional, m_services.clock));
}

void CardWindow::editLine(int k) {
  if (changesRefused()) {
    return;
  }
  if (!beginCommand(Running::LineInput)) {
    return;
  }
  runLineInput(zarvo::editLine(m_services.state.card, k, m_services.regional, m_services.clock));
}

void CardWindow::runLineInput(std::optional<LineInput> input) {
  m_lineInput = std::move(input);
  if (!m_lineInput) {
    // No such line to enter (a full card, a line beyond the last): nothing changes.
    endCommand();
    return;
  }
  askLineQuestion();
}

// Runs once at the start and again after each answer. It shows the cells answered so far, then
// either puts the next question or ends the input.
void CardWindow::askLineQuestion() {
  const LineInput& input = *m_lineInput;
  // What the row shows of the answers so far; the display at the end rewrites the row.
  const int row = input.line();
  const EnteredCells& entered = input.enteredCells();
  if (entered.lblVg) {
    setLabelCaption(cell(CardColumn::Vg, row), fromUtf8(*entered.lblVg));
  }
  if (entered.lblAn) {
    setLabelCaption(cell(CardColumn::An, row), fromUtf8(*entered.lblAn));
  }
  if (entered.lblDa) {
    setLabelCaption(cell(CardColumn::Da, row), fromUtf8(*entered.lblDa));
  }
  switch (input.state()) {
  case InputState::Asking: {
    const LineQuestion& question = input.question();
    m_lineBox->ask(boxPlace({question.left, question.top, kLineBoxWidth, kLineBoxHeight}),
                   fromUtf8(question.defaultText), Proposal::Selected);
    return;
  }
  case InputState::Stored:
  case InputState::Cancelled:
    // This destroys the LineInput that input and entered refer to, so nothing after it may use
    // them.
    endLineInput();
    return;
  }
}

void CardWindow::endLineInput() {
  // Taken out before reset() destroys the run that supplies them.
  const TotalsFindings findings = m_lineInput->findings();
  m_lineInput.reset();
  endCommand();
  // Needed after a cancelled input as well: the row still shows the answers given so far, and this
  // puts the card's own values back.
  displayCard();
  reportFindings(findings);
}

void CardWindow::deleteLine(int k) {
  if (changesRefused()) {
    return;
  }
  if (!beginCommand(Running::LineChange)) {
    return;
  }
  takeLineChange(zarvo::deleteLine(m_services.state.card, k));
}

void CardWindow::combine(int a, int b) {
  if (changesRefused()) {
    return;
  }
  if (!beginCommand(Running::LineChange)) {
    return;
  }
  takeLineChange(Sub_combine(m_services.state.card, a, b));
}

void CardWindow::takeLineChange(const LineCommandResult& result) {
  // Both outcomes free the window. A refusal then leaves the labels as they are.
  endCommand();
  switch (result.change) {
  case LineChange::Applied:
    displayCard();
    reportFindings(result.findings);
    return;
  case LineChange::Refused:
    return;
  }
}

void CardWindow::calculateYield() {
  if (!beginCommand(Running::Yield)) {
    return;
  }
  m_yieldRun.emplace(Sub_yield(m_services.state.card, m_services.regional, m_services.clock));
  askYieldQuestion();
}

// Like the line questions, this runs at the start and after each answer, and asks again for as
// long as the run's stage is Asking.
void CardWindow::askYieldQuestion() {
  const YieldRun& run = *m_yieldRun;
  switch (run.stage()) {
  case YieldStage::Asking: {
    const YieldPrompt& prompt = run.prompt();
    for (const YieldCellText& written : prompt.cells) {
      setLabelCaption(lblS(written.element), fromUtf8(written.text));
    }
    // The width comes from the prompt and may differ from question to question, unlike the fixed
    // width of the line questions.
    m_lineBox->ask(boxPlace({prompt.left, prompt.top, prompt.widthTwips, kLineBoxHeight}),
                   fromUtf8(prompt.defaultText), Proposal::Selected);
    return;
  }
  case YieldStage::Finished:
  case YieldStage::Cancelled:
    endYield();
    // Finished and cancelled runs both redraw, because the prompts have written their own texts
    // into the lblS cells.
    displayCard();
    return;
  case YieldStage::Refused: {
    const std::string_view refusal = run.refusal();
    endYield();
    showConsistencyError(m_services.messages, fromUtf8(refusal));
    return;
  }
  }
}

void CardWindow::endYield() {
  m_yieldRun.reset();
  endCommand();
}

void CardWindow::editTitle() {
  if (changesRefused()) {
    return;
  }
  if (!beginCommand(Running::Title)) {
    return;
  }
  m_titleBox->ask(boxPlace(kTitleBox), fromWindows1252(titleForEditing(m_services.state.card)),
                  Proposal::CaretAtEnd);
}

void CardWindow::takeTitleAnswer() {
  // An answer that comes while another command runs, or none, is dropped.
  if (m_running != Running::Title) {
    return;
  }
  switch (Sub_edittitle(m_services.state.card, m_services.state.inputResult)) {
  case TitleEdit::Unchanged:
    endCommand();
    return;
  case TitleEdit::Changed:
    endCommand();
    displayCard();
    return;
  // endCommand is left out on purpose: the command goes on and the menus stay disabled. The text
  // can be read back from the box because KeepsText left it there, while ask empties inputResult
  // for the next attempt.
  case TitleEdit::Refused:
    // The field keeps what was typed, to be mended.
    m_titleBox->ask(boxPlace(kTitleBox), m_form.txtT->text(), Proposal::CaretAtEnd);
    return;
  }
}

void CardWindow::closeCard() {
  if (!beginCommand(Running::SaveQuestion)) {
    return;
  }
  if (m_fileLost) {
    // Nothing can be saved any more; the changes were the user's to copy.
    letGoOfCard(m_services.state.card);
    rebuildCombineItems({});
    m_leaving = true;
    Q_EMIT closedWithoutFile(pathText(m_lostFile));
    close();
    return;
  }
  followCloseStep(Sub_closecard(m_services.state.card));
}

void CardWindow::followCloseStep(CloseStep step) {
  switch (step) {
  case CloseStep::AskToSave:
    m_savePrompt = askToSaveCard(*this);
    connect(m_savePrompt.data(), &SavePrompt::answered, this, &CardWindow::takeSaveAnswer);
    return;
  case CloseStep::Save: {
    // The file layer lets go of a file it finds replaced; the report and the close name it.
    const std::string path = m_services.state.CurrentFile;
    std::optional<FileStatus> saved;
    runShowingTheWait([this, &saved] { saved.emplace(Sub_speichern(m_services.state)); });
    if (!saved->ok()) {
      showFileReport(m_services.messages, saved->error());
      noteLostFile(saved->error(), path);
    }
    followCloseStep(closeAfterSave(m_services.state.card, *saved));
    return;
  }
  case CloseStep::Close:
    leaveCard();
    return;
  case CloseStep::StayOpen:
    endCommand();
    return;
  }
}

void CardWindow::noteLostFile(const FileReport& report, const std::string& path) {
  const int number = report.error.number;
  if (report.kind == FileReportKind::ErrorReport &&
      (number == kErrorFileReplaced || number == kErrorFileMovedAway)) {
    m_fileLost = true;
    m_lostFile = path;
    applyAvailability();
  }
}

void CardWindow::takeSaveAnswer(SaveAnswer answer) {
  // Cleared before the next step, so savePrompt() no longer hands out a question that has been
  // answered.
  m_savePrompt = nullptr;
  followCloseStep(closeWithAnswer(m_services.state.card, answer));
}

void CardWindow::deleteCard() {
  if (changesRefused()) {
    return;
  }
  if (!beginCommand(Running::Deletion)) {
    return;
  }
  followDeleteStep(Sub_deletecard(m_services.state.card));
}

void CardWindow::followDeleteStep(DeleteStep step) {
  switch (step) {
  case DeleteStep::Remove: {
    const std::string path = m_services.state.CurrentFile;
    RemovalOutcome outcome;
    runShowingTheWait([this, &outcome] { outcome = Sub_markdeleted(m_services.state); });
    if (outcome.report) {
      showFileReport(m_services.messages, *outcome.report);
      noteLostFile(*outcome.report, path);
    }
    followDeleteStep(deleteAfterRemoval(m_services.state.card, outcome));
    return;
  }
  case DeleteStep::Close:
    leaveCard();
    return;
  case DeleteStep::StayOpen:
    // The card is still in the file and stays open, with its commands offered again.
    endCommand();
    return;
  }
}

void CardWindow::printCard() {
  if (!beginCommand(Running::Printing)) {
    return;
  }
  // The claim is held until printWindow returns, so an event handled meanwhile cannot start a
  // second command on the card.
  printWindow(*this, m_services, printJobName(m_services.state.card));
  endCommand();
}

void CardWindow::copyKeyData() {
  if (!beginCommand(Running::Clipboard)) {
    return;
  }
  const std::string text = Sub_clipbcopy(m_services.state, m_services.regional);
  // Comes before endCommand, whose refreshPaste then finds the text and offers the paste item at
  // once.
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  endCommand();
  displayCard();
}

void CardWindow::pasteToNewCard() {
  if (changesRefused()) {
    return;
  }
  if (!beginCommand(Running::Clipboard)) {
    return;
  }
  if (systemClipboardContent() == ClipboardContent::NoText) {
    showRefusal(m_services.messages, fromUtf8(kNoClipboardTextMessage));
    endCommand();
    return;
  }
  const std::string text = QGuiApplication::clipboard()->text().toStdString();
  if (!confirm(m_services.messages, fromUtf8(kPasteQuestion))) {
    endCommand();
    return;
  }
  const PasteOutcome outcome = Sub_clipbpaste(m_services.state, text, m_services.regional);
  rebuildCombineItems({});
  // The message is about the new card, which stands behind it by then, not the old one.
  if (!outcome.notices.empty()) {
    displayCard();
  }
  for (const PasteNotice& notice : outcome.notices) {
    switch (notice.kind) {
    case PasteNoticeKind::Refusal:
      showRefusal(m_services.messages, fromUtf8(notice.text));
      break;
    case PasteNoticeKind::ErrorReport:
      m_services.messages.present({MessageKind::ErrorReport, fromUtf8(notice.text)});
      break;
    }
  }
  endCommand();
  displayCard();
}

void CardWindow::leaveCard() {
  letGoOfCard(m_services.state.card);
  rebuildCombineItems({});
  // Must be set before close(), because closeEvent refuses a close without it and would schedule
  // closeCard instead. It also makes beginCommand turn down anything that arrives during the
  // departure.
  m_leaving = true;
  // The summary appears before this window goes, so that the user never sees no window.
  Q_EMIT closed();
  close();
}

void CardWindow::keyPressEvent(QKeyEvent* event) {
  if (commandRunning()) {
    // A key that a box let through, or one pressed after the box lost the keyboard: the
    // question still stands there, and a key that brought the keyboard back is typed into it.
    m_lineBox->refocus(*event);
    // Calling both is harmless: refocus returns at once for a box in which no question stands.
    m_titleBox->refocus(*event);
    // Keys are also stopped here during commands that use no box, so Esc cannot reach closeCard
    // while the save question is open.
    event->accept();
    return;
  }
  // The clipboard can change while another program is in front; a key press is one of the moments
  // at which the paste item catches up.
  refreshPaste();
  if (event->key() == Qt::Key_Escape) {
    closeCard();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void CardWindow::mousePressEvent(QMouseEvent* event) {
  // The cells let the press through, so the pop-up opens over them too.
  if (event->button() == Qt::RightButton && !commandRunning()) {
    m_cardMenu->popup(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QMainWindow::mousePressEvent(event);
}

void CardWindow::closeEvent(QCloseEvent* event) {
  // True only once leaveCard has begun, so this is the window's own close() and may go through.
  if (m_leaving) {
    event->accept();
    return;
  }
  event->ignore();
  if (commandRunning()) {
    m_lineBox->refocus();
    m_titleBox->refocus();
    return;
  }
  // Closed from the desktop: the card is closed as "&Close Card" closes it, once this event is
  // over, since a window cannot be closed again from inside its own close.
  QTimer::singleShot(0, this, &CardWindow::closeCard);
}

// row runs from 1 to kMaxLines, and row 1 is index 0. A row of 0 would wrap round to a huge
// unsigned index, so callers must keep to the range.
QLabel& CardWindow::cell(CardColumn column, int row) {
  return *m_form.cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row - 1)];
}

// i runs from 1 to kTotalsCells, again one above the index.
QLabel& CardWindow::lblS(int i) {
  return *m_form.lblS[static_cast<std::size_t>(i - 1)];
}

std::vector<QAction*> CardWindow::combineItems() const {
  return m_combineItems;
}

} // namespace zarvo::ui
