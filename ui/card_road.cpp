#include "ui/card_road.h"

#include "card/card_totals.h"
#include "core/portfolio_state.h"
#include "ui/card_window.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

namespace zarvo::ui {

CardRoad::CardRoad(Services services, MainWindow& main)
    : QObject(&main), m_services(services), m_main(main) {
  // The main window has already made the new card in memory when it says so.
  connect(&m_main, &MainWindow::newCardStarted, this, &CardRoad::openLoadedCard);
}

CardRoad::~CardRoad() {
  delete m_card.data();
}

void CardRoad::openLoadedCard() {
  if (!m_card) {
    m_card = new CardWindow(m_services);
    m_card->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_card.data(), &CardWindow::closed, this, &CardRoad::leaveCard);
  }
  m_card->show();
  m_card->raise();
  m_card->activateWindow();
  m_main.hide();

  const TotalsFindings findings = Sub_totals(m_services.state.card);
  if (findings.consistencyError) {
    showConsistencyError(
        m_services.messages,
        QString::fromUtf8(findings.consistencyError->data(),
                          static_cast<qsizetype>(findings.consistencyError->size())));
  }
  m_card->displayCard();
}

void CardRoad::leaveCard() {
  emit cardClosed();
  // Closing a card leads to the portfolio summary. The main window stands in for it, with the
  // focus on the summary's command, so that the user is never left without a window.
  m_main.returnTo(MainCommand::Summary);
}

CardRoad& installCardRoad(MainWindow& main, Services services) {
  return *new CardRoad(services, main);
}

} // namespace zarvo::ui
