// The card window: one card of the open portfolio as a fixed grid of 18 line rows with the
// TOTALS block beneath, and every card command in its menu bar, in the same Card menu as a
// pop-up on the right mouse button, and on shortcut keys.
//
// The window owns no figures. What its cells and menu items say comes whole from a CardView,
// which the card layer makes from the loaded card; showCard only copies those texts into the
// labels and those flags into the menu items, so that the window and zrvtool can never
// disagree about a card. The controls are made, and follow the layouts' caption rule, in
// card_window_form.h; where they lie is the card form of card/card_form.h, which the card
// layer reads too when it says where a question's box goes.
//
// Two yellow input boxes lie hidden in the window: txtIn, which is laid over the cell being
// typed into, and txtT over the title. While neither is open the window itself has the
// keyboard: every key sets the availability of "&Paste to a new card" again from the
// clipboard, and Esc closes the card as "&Close Card" does.
//
// The card commands run one at a time. While one runs (a question stands in a box, the save
// prompt waits, a line is being deleted) the whole Card and Clipboard menus are unavailable,
// and so are their shortcut keys and the pop-up, so that no second command can start under
// it. The questions are asked without waiting: the window shows the box and returns to the
// event loop, and the answer drives the command on. The rules of a command live in the card
// layer (line_editing.h, yield.h) or the file layer; the window only moves the box, writes
// the cells it is told to and reports what they found. A close request from the desktop while
// a command runs is refused, as the save prompt refuses its own; Close Card is unavailable
// then anyway.
#pragma once

#include "card/card_closing.h"
#include "card/card_form.h"
#include "card/card_view.h"
#include "card/line_editing.h"
#include "card/yield.h"
#include "ui/card_window_form.h"
#include "ui/services.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;

namespace zarvo::ui {

class AnswerBox;
class SavePrompt;

// Whether the clipboard holds text now, as the card commands need to know it.
ClipboardContent systemClipboardContent();

class CardWindow final : public QMainWindow {
  Q_OBJECT
public:
  // Loads the window: its caption and MainCaption become "Zarvo-Card - " + CurrentFile, the
  // column headings take CurrencyUnit, and the window is placed by CenterOnScreen. The cells
  // stay empty until a card is shown.
  explicit CardWindow(Services services);
  ~CardWindow() override;

  // Writes the view into the cells and applies its command captions and availability.
  void showCard(const CardView& view);
  // showCard for the loaded card as it stands; callers run Sub_totals first when lines
  // changed.
  void displayCard();

  // The card commands, as their menu items, shortcuts and the pop-up start them. Each does
  // nothing while another command runs.
  void addLine();             // "&Add Line ...", Ctrl+A
  void editLine(int k);       // "&Edit Line ..." item k
  void deleteLine(int k);     // "&Delete Line" item k
  void combine(int a, int b); // an item of "Com&bine 2 lines"
  void editTitle();           // "Edit Card &Title ...", Ctrl+T
  void calculateYield();      // "Calculate &Yield", Ctrl+Y
  // "&Close Card", Ctrl+S, and Esc while no box is open: an unchanged card is forgotten and
  // the window closes after closed() has been sent; a changed one asks the save question
  // first, and Yes saves it. A failed save reports why and keeps the card open.
  void closeCard();
  // "     ---  YES  ---" of "Delete Card": removes a saved card from the file and closes the
  // window after closed(); a removal the file refuses reports why and keeps the card open.
  void deleteCard();
  void printCard();      // "&Print Card", Ctrl+P
  void copyKeyData();    // "&Copy key data", Ctrl+C
  void pasteToNewCard(); // "&Paste to a new card", Ctrl+V

  // Whether a card command runs: a question stands, the save prompt waits, ...
  bool commandRunning() const { return m_running != Running::Nothing; }
  // The save prompt while the save question waits for its answer.
  SavePrompt* savePrompt() const;

  // Row 1 to 18 of a cell array.
  QLabel& cell(CardColumn column, int row);
  // Element 1 to 21 of the TOTALS cells.
  QLabel& lblS(int i);
  // The current items of "Com&bine 2 lines", its fixed empty first item included.
  std::vector<QAction*> combineItems() const;

  // Whether the file was replaced or moved away under the window: the card can no longer be
  // saved, and is only kept to copy its key data.
  bool fileLost() const { return m_fileLost; }

Q_SIGNALS:
  // The card has been closed or deleted; the portfolio summary takes over.
  void closed();
  // The card has been closed after its file was replaced or moved away: the portfolio is
  // closed, and the main window takes over. path is the file the card came from.
  void closedWithoutFile(const QString& path);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  // The command that runs, if any.
  enum class Running {
    Nothing,
    LineInput,
    Title,
    Yield,
    LineChange,
    SaveQuestion,
    Deletion,
    Printing,
    Clipboard,
  };

  void createMenus();
  void createCardMenu();
  void createClipboardMenu();
  void createHelpMenu();
  void applyCommands(const CardCommands& commands);
  void applyAvailability();
  void rebuildCombineItems(const std::vector<CombineItem>& items);
  void refreshPaste();
  void leaveCard();

  bool beginCommand(Running command);
  bool changesRefused() const;
  void endCommand();
  void takeLineBoxAnswer();
  void runLineInput(std::optional<LineInput> input);
  void askLineQuestion();
  void endLineInput();
  void takeLineChange(const LineCommandResult& result);
  void askYieldQuestion();
  void endYield();
  void takeTitleAnswer();
  void followCloseStep(CloseStep step);
  void takeSaveAnswer(SaveAnswer answer);
  void followDeleteStep(DeleteStep step);
  // After a save or removal that found the file replaced or moved away: nothing more is
  // written, the card stays to copy its key data.
  void noteLostFile(const FileReport& report, const std::string& path);
  void reportFindings(const TotalsFindings& findings);

  Services m_services;
  bool m_leaving = false;
  bool m_fileLost = false;
  // The portfolio's path as it was when the card was last written to or removed from it.
  std::string m_lostFile;
  Running m_running = Running::Nothing;
  // The availability the last display computed; a running command overrides it.
  CardCommands m_commands;
  std::optional<LineInput> m_lineInput;
  std::optional<YieldRun> m_yieldRun;
  QPointer<SavePrompt> m_savePrompt;
  AnswerBox* m_lineBox = nullptr;
  AnswerBox* m_titleBox = nullptr;

  CardFormControls m_form;

  QMenu* m_cardMenu = nullptr;
  QMenu* m_clipboardMenu = nullptr;
  QMenu* m_combineMenu = nullptr;
  QMenu* m_deleteCardMenu = nullptr;
  QAction* m_closeCard = nullptr;
  QAction* m_addLine = nullptr;
  QAction* m_yield = nullptr;
  QAction* m_paste = nullptr;
  // The Card and Clipboard items whose availability only a running command takes away.
  std::vector<QAction*> m_alwaysOffered;
  // Those of them that change the card: not offered for a portfolio opened read-only.
  std::vector<QAction*> m_changingOffered;
  std::array<QAction*, kMaxLines> m_editLine{};
  std::array<QAction*, kMaxLines> m_deleteLine{};
  std::vector<QAction*> m_combineItems;
};

} // namespace zarvo::ui
