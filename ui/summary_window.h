// The portfolio summary window: the alphabetical list of the open file's cards, and the way
// into them.
//
// The window holds no figures of its own. The lines, their order, the info panel's dates, the
// clipboard text and the printout all come from the summary of the evaluation layer, which
// zrvtool uses as well; the window only puts those texts into its widgets and turns its events
// into calls. The list widget is never sorted: the summary arrives sorted, and a sorted widget
// would sort again on every insertion, which a file of thousands of cards cannot afford.
//
// A large file's list takes a while to build (a million cards, most of a second): the window is
// painted first, and a progress bar stands over the empty list until the list is filled.
//
// The window does not know the windows around it. Opening a card and closing the summary are
// told by signals; the owner shows the card window or the main window. Coming back to the
// summary is open() again, which builds the list anew from the file.
#pragma once

#include "evaluation/summary.h"
#include "ui/services.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace zarvo {
class PrintingSurface;
}

namespace zarvo::ui {

class ProgressBox;
class SummaryList;
class SunkenPanel;

inline constexpr char kShowInfoCaption[] = "File/Card &Info >>";
inline constexpr char kHideInfoCaption[] = "Hide &Info";

// The fixed-pitch family of the list: "Courier New" where the system has it, otherwise a
// face of the same character widths (Liberation Mono) or another fixed-pitch one, so that
// the columns line up.
QString summaryListFamily();

class SummaryWindow final : public QWidget {
  Q_OBJECT
public:
  explicit SummaryWindow(Services services);
  ~SummaryWindow() override;

  // Opens the window from the main window or on the return from a card: the caption goes
  // into MainCaption, the window is centred, the info panel follows infoPanelShown, and the
  // list is built from the file.
  void open();

  // Fills the list anew from the file (Sub_buildsummary), selecting the entry at summaryPos.
  void buildSummary();
  // Shows or hides the info panel as infoPanelShown says (Sub_infopanel).
  void applyInfoPanel();
  // Refreshes the panel's facts about the selected entry (Sub_cardinfo); loads that card.
  void refreshCardInfo();

  // The commands of the window.
  void openSelectedCard(); // double-click or Enter on the list
  void toggleInfoPanel();  // cmdDI
  void copyToClipboard();  // cmdClc
  void printSummary();     // cmdDr
  void closeSummary();     // cmdAbb, Esc

  SummaryList& list() { return *m_list; }
  // The entries behind the list's rows, in the same order.
  const std::vector<SummaryEntry>& entries() const { return m_entries; }
  // Whether the panel's frame and labels are showing.
  bool infoPanelVisible() const;

Q_SIGNALS:
  // A card has been loaded with its totals for the card window; the summary has closed.
  void openCard();
  // The summary has been closed with "Clo&se" or Esc; the main window takes over.
  void closed();

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void createHeadings();
  void createList();
  void createInfoPanel();
  void createCommands();
  void setCaption();
  void clearList();
  void clearCardInfo();
  void leaveWith(void (SummaryWindow::*signal)());
  void showBuildProgress(double fraction);
  const SummaryEntry* selectedEntry() const;

  Services m_services;
  bool m_leaving = false;
  std::vector<SummaryEntry> m_entries;

  SummaryList* m_list = nullptr;
  QLabel* m_timestamp = nullptr;
  QLabel* m_fileHeading = nullptr;
  QLabel* m_unitHeading = nullptr;
  QLabel* m_totalCards = nullptr;
  QLabel* m_highestCard = nullptr;
  QLabel* m_presentCard = nullptr;
  QLabel* m_lastPurchase = nullptr;
  QLabel* m_lastModified = nullptr;
  QPushButton* m_infoToggle = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_copy = nullptr;
  QPushButton* m_close = nullptr;
  SunkenPanel* m_panelFrame = nullptr;
  ProgressBox* m_progress = nullptr; // over the list while a large list is built
  std::vector<QWidget*> m_panelElements;
};

} // namespace zarvo::ui
