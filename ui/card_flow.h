// The flow into and out of the card window.
//
// Only one card window exists at a time. It opens for the card in memory, with the main
// window hidden behind it, and closing it (or deleting its card) leads to the portfolio
// summary, which is rebuilt from the file and selects the entry at the position it was left
// at. The flow owns the card window while it is open and connects the commands that lead to
// it: "Create &New Card ..." of the main window and the summary's choice of a card.
//
// A card whose file was replaced or moved away under it (the save said so) leads to no
// summary: the name no longer stands for the file the card came from. The portfolio is closed
// as by "&Close Portfolio", and the main window says why.
//
// The flow also owns the summary window and lays its way to and from the main window:
// "Portfolio &Summary ..." opens it at its first entry, and closing it brings the main window
// back with its file state refreshed. The summary window itself knows none of the windows
// around it.
#pragma once

#include "ui/card_window.h"
#include "ui/services.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace zarvo::ui {

class MainWindow;
class SummaryWindow;

// After the path: the main window's message when a card's file was lost under it.
inline constexpr char kFileLostNotice[] =
    " was replaced or moved away by another program while its card was open. The portfolio "
    "has been closed, and nothing more was written to it; open it again to see what it holds now.";

class CardFlow final : public QObject {
  Q_OBJECT
public:
  // Connects the main window's new-card and summary commands and the summary's choice of a
  // card; the flow lives as long as the main window.
  CardFlow(Services services, MainWindow& main);
  ~CardFlow() override;

  // Shows the card in memory in the card window, hides the main window, computes the totals
  // and displays the card.
  void openLoadedCard();

  // "Portfolio &Summary ..." of the main window: the summary at its first entry.
  void openSummary();

  // The open card window, or nothing.
  CardWindow* cardWindow() const { return m_card.data(); }
  SummaryWindow& summaryWindow() { return *m_summary; }

Q_SIGNALS:
  // The card window has closed; the portfolio summary takes over.
  void cardClosed();

private:
  void leaveCard();
  void leaveLostFile(const QString& path);
  void leaveSummary();

  Services m_services;
  MainWindow& m_main;
  std::unique_ptr<SummaryWindow> m_summary;
  QPointer<CardWindow> m_card;
};

// Lays the card flow beside the main window, as the program's start-up does once the main
// window exists.
CardFlow& installCardFlow(MainWindow& main, Services services);

} // namespace zarvo::ui
