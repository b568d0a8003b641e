#include "ui/card_flow.h"

#include "card/card_totals.h"
#include "core/portfolio_file.h"
#include "core/portfolio_state.h"
#include "ui/card_window.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/summary_window.h"

#include <QPushButton>

namespace zarvo::ui {

CardFlow::CardFlow(Services services, MainWindow& main)
    : QObject(&main), m_services(services), m_main(main),
      m_summary(std::make_unique<SummaryWindow>(services)) {
  // The main window has already made the new card in memory when it says so.
  connect(&m_main, &MainWindow::newCardStarted, this, &CardFlow::openLoadedCard);
  connect(&m_main.button(MainCommand::Summary), &QPushButton::clicked, this,
          &CardFlow::openSummary);
  // The summary has loaded the chosen card with its totals when it says so.
  connect(m_summary.get(), &SummaryWindow::openCard, this, &CardFlow::openLoadedCard);
  connect(m_summary.get(), &SummaryWindow::closed, this, &CardFlow::leaveSummary);
}

CardFlow::~CardFlow() {
  delete m_card.data();
}

void CardFlow::openLoadedCard() {
  if (!m_card) {
    m_card = new CardWindow(m_services);
    m_card->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_card.data(), &CardWindow::closed, this, &CardFlow::leaveCard);
    connect(m_card.data(), &CardWindow::closedWithoutFile, this, &CardFlow::leaveLostFile);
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

void CardFlow::openSummary() {
  m_services.state.summaryPos = 0;
  m_summary->open();
  m_main.hide();
}

void CardFlow::leaveCard() {
  // The window deletes itself once its close is over; a card opened before then gets a new one.
  m_card = nullptr;
  Q_EMIT cardClosed();
  // Rebuilt from the file, at the position the card was opened from.
  m_summary->open();
}

void CardFlow::leaveLostFile(const QString& path) {
  m_card = nullptr;
  Q_EMIT cardClosed();
  // The name stands for another file now, or for none: the summary would list what is there
  // under the old name. The portfolio is closed as by Close Portfolio.
  m_main.closePortfolio();
  m_main.returnTo(MainCommand::Summary);
  showRefusal(m_services.messages, path + QString::fromLatin1(kFileLostNotice));
}

void CardFlow::leaveSummary() {
  m_main.returnTo(MainCommand::Summary);
  m_main.showFileState();
}

CardFlow& installCardFlow(MainWindow& main, Services services) {
  return *new CardFlow(services, main);
}

} // namespace zarvo::ui
