// The roads into and out of the card window.
//
// Only one card window exists at a time. It opens for the card in memory, with the main
// window hidden behind it, and closing it leads to the portfolio summary, which is rebuilt
// from the file. The road owns the window while it is open and connects the commands that
// lead to it: "Create &New Card ..." of the main window, and later the summary's choice of a
// card.
#pragma once

#include "ui/card_window.h"
#include "ui/services.h"

#include <QObject>
#include <QPointer>

namespace zarvo::ui {

class MainWindow;

class CardRoad final : public QObject {
  Q_OBJECT
public:
  // Connects the main window's new-card command; the road lives as long as the main window.
  CardRoad(Services services, MainWindow& main);
  ~CardRoad() override;

  // Shows the card in memory in the card window, hides the main window, computes the totals
  // and displays the card.
  void openLoadedCard();

  // The open card window, or nothing.
  CardWindow* cardWindow() const { return m_card.data(); }

signals:
  // The card window has closed; the portfolio summary takes over.
  void cardClosed();

private:
  void leaveCard();

  Services m_services;
  MainWindow& m_main;
  QPointer<CardWindow> m_card;
};

// Lays the card road beside the main window, as the program's start-up does once the main
// window exists.
CardRoad& installCardRoad(MainWindow& main, Services services);

} // namespace zarvo::ui
