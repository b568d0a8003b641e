// From the main window's evaluation buttons through the explanation dialog into the sum
// statistics and the total value, and back: the dialog's caption, text and answers, Cancel
// starting nothing, OK hiding the main window and evaluating from 1 January 100, and the
// focus coming home to the button that started it.
#include "ui_test_support.h"

#include "card/card_fixtures.h"
#include "card/card_totals.h"
#include "evaluation/sum_statistics.h"
#include "evaluation/total_value.h"
#include "ui/evaluation_flow.h"
#include "ui/explanation_dialog.h"
#include "ui/main_window.h"
#include "ui/sum_statistics_window.h"
#include "ui/total_value_window.h"

#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

using namespace zarvo;
using namespace zarvo::ui;
using namespace zarvo::ui::testing;
using fixture::makeCard;
using fixture::purchase;

namespace {

// The three ways a test answers the explanation dialog. Escape and CancelButton are kept apart
// because they reach the dialog by different routes, a key and a mouse click, and both must end in
// the same refusal.
enum class Answer { Enter, Escape, CancelButton };

} // namespace

// Both enums travel through the data tables as QVariant values, so addColumn and QFETCH need them
// registered here, at global scope and ahead of the test class that uses them.
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(zarvo::ui::MainCommand)

class EvaluationFlowTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<QTemporaryDir> m_folder;
  std::unique_ptr<TestServices> m_services;
  std::unique_ptr<MainWindow> m_main;
  // Not owned here. It is set by openMainWindow and belongs to one test's main window, so
  // resultWindow may be called only after openMainWindow has run in the same test.
  EvaluationFlow* m_flow = nullptr;

  PortfolioState& state() { return m_services->state; }

  // A file with one held card, opened in the main window with the flow laid beside it.
  void openMainWindow() {
    state().CurrentFile = (m_folder->path() + QStringLiteral("/DEPOT.ZRV")).toStdString();
    QVERIFY(Sub_valdatei(state(), m_services->fileSystem, CreateFlag::Create).ok());
    Card card = makeCard({purchase(10, -1000.0, 1995, 1, 5)});
    card.title = "Siemens";
    (void)Sub_totals(card);
    state().card = card;
    QVERIFY(Sub_speichern(state()).ok());

    m_main = std::make_unique<MainWindow>(m_services->services());
    m_flow = &installEvaluationFlow(*m_main, m_services->services());
    m_main->show();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
  }

  static void answerDialog(QWidget* modal, Answer answer) {
    auto* dialog = qobject_cast<ExplanationDialog*>(modal);
    QVERIFY(dialog);
    switch (answer) {
    case Answer::Enter:
      QTest::keyClick(dialog, Qt::Key_Return);
      break;
    case Answer::Escape:
      QTest::keyClick(dialog, Qt::Key_Escape);
      break;
    case Answer::CancelButton:
      QTest::mouseClick(&designChild<QPushButton>(*dialog, "cmdAbb"), Qt::LeftButton);
      break;
    }
  }

  // Presses the command's button while the focus is on another one, so that where the focus
  // ends up is the flow's doing.
  void pressElsewhereFocused(MainCommand command) {
    m_main->button(MainCommand::Summary).setFocus(Qt::OtherFocusReason);
    // The click is synchronous: it returns once the dialog has been answered, so callers must arm
    // whenModalOpens first and can check the outcome on the next line.
    m_main->button(command).click();
  }

  // Gives null while no evaluation window of that kind is open, which the tests use both for
  // "nothing started" and for "gone again after closing".
  QWidget* resultWindow(MainCommand command) const {
    if (command == MainCommand::SumStatistics) {
      return m_flow->sumStatisticsWindow();
    }
    return m_flow->totalValueWindow();
  }

private slots:
  void init() {
    m_folder = std::make_unique<QTemporaryDir>();
    m_services = std::make_unique<TestServices>();
    // Written as UTF-8 bytes, so the value doesn't depend on the encoding the compiler assumes for
    // the source.
    state().CurrencyUnit = "\xE2\x82\xAC"; // "€"
  }

  void cleanup() {
    // The window goes first because it was built on the services and may still use them while it
    // is destroyed. The folder goes last, after everything that worked with the file in it.
    m_main.reset();
    m_services.reset();
    m_folder.reset();
  }

  void cancelInTheExplanationStartsNothing_data() {
    QTest::addColumn<MainCommand>("command");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("caption");
    QTest::newRow("sum statistics, Esc")
        << MainCommand::SumStatistics << Answer::Escape << QStringLiteral("Zarvo-Sum Statistics");
    QTest::newRow("sum statistics, Cancel") << MainCommand::SumStatistics << Answer::CancelButton
                                            << QStringLiteral("Zarvo-Sum Statistics");
    QTest::newRow("total value, Esc")
        << MainCommand::TotalValue << Answer::Escape << QStringLiteral("Zarvo-Total Value");
  }

  void cancelInTheExplanationStartsNothing() {
    QFETCH(MainCommand, command);
    QFETCH(Answer, answer);
    QFETCH(QString, caption);
    openMainWindow();
    // Any date other than the one OK sets will do. If it were already the earliest date, an
    // evaluation started by mistake would leave no trace in EvalFrom.
    const Date before = *Date::fromYmd(1995, 1, 1);
    state().EvalFrom = before;
    state().card.satz = headRecordOfCard(1);

    QString seenCaption;
    // The callback writes to a local by reference, which is fine because it has finished before
    // click() returns. The caption is only noted here and compared afterwards, in the test
    // function itself.
    whenModalOpens([&](QWidget* modal) {
      seenCaption = modal->windowTitle();
      answerDialog(modal, answer);
    });
    pressElsewhereFocused(command);

    QCOMPARE(seenCaption, caption);
    // The answer is left in the state as text with a leading space: " 2" for a refusal, against "
    // 1" for OK in the test below.
    QCOMPARE(state().inputResult, std::string(" 2"));
    QVERIFY(!resultWindow(command));
    QVERIFY(m_main->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    // Activation and focus arrive through the window system's events, so the check is repeated
    // until it holds. The focus was on the Summary button before the press, so it can't pass by
    // having stayed put.
    QTRY_VERIFY(m_main->button(command).hasFocus());
    QCOMPARE(state().EvalFrom, before);
    QCOMPARE(state().card.satz, headRecordOfCard(1));
  }

  void okOpensTheEvaluationAndItsCloseComesBack_data() {
    QTest::addColumn<MainCommand>("command");
    QTest::newRow("sum statistics") << MainCommand::SumStatistics;
    QTest::newRow("total value") << MainCommand::TotalValue;
  }

  void okOpensTheEvaluationAndItsCloseComesBack() {
    QFETCH(MainCommand, command);
    openMainWindow();
    state().EvalFrom = *Date::fromYmd(1995, 1, 1);

    whenModalOpens([](QWidget* modal) { answerDialog(modal, Answer::Enter); });
    pressElsewhereFocused(command);

    QCOMPARE(state().inputResult, std::string(" 1"));
    QPointer<QWidget> window = resultWindow(command);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!m_main->isVisible());
    QCOMPARE(state().EvalFrom, *Date::fromYmd(Date::kMinYear, 1, 1));
    QVERIFY(QTest::qWaitForWindowActive(window));

    QPushButton* close = window->findChild<QPushButton*>(QStringLiteral("cmdAbb"));
    if (command == MainCommand::SumStatistics) {
      auto* statistics = static_cast<SumStatisticsWindow*>(window.data());
      QTRY_VERIFY(statistics->done());
      QCOMPARE(statistics->figures().incompleteCount, 1);
    } else {
      auto* value = static_cast<TotalValueWindow*>(window.data());
      QCOMPARE(value->phase(), TotalValuePhase::AskingPrice);
      QTest::keyClick(&designChild<QLineEdit>(*value, "txt1"), Qt::Key_Return);
      QTest::keyClick(&designChild<QLineEdit>(*value, "txt2"), Qt::Key_Return);
      QCOMPARE(value->run()->runningTotal(), 1000.0f);
      QTRY_COMPARE_WITH_TIMEOUT(close->text(), QStringLiteral("Close"), 3000);
    }
    QCOMPARE(close->text(), QStringLiteral("Close"));
    QTest::mouseClick(close, Qt::LeftButton);

    QVERIFY(m_main->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    QTRY_VERIFY(m_main->button(command).hasFocus());
    QTRY_VERIFY(!window);
    QVERIFY(!resultWindow(command));
  }

  // Columns count from 1, so column 4 means an offset of three character cells and column 8 one of
  // seven. The first text line differs because the lines before it stay empty.
  void explanationIsWrittenAtItsPrintColumn_data() {
    QTest::addColumn<MainCommand>("command");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("firstTextLine");
    QTest::newRow("sum statistics") << MainCommand::SumStatistics << 4 << 1;
    QTest::newRow("total value") << MainCommand::TotalValue << 8 << 3;
  }

  // The text is painted, not held in labels: the leftmost dark pixel of the first text line
  // lies within the first character cell of the print column.
  void explanationIsWrittenAtItsPrintColumn() {
    QFETCH(MainCommand, command);
    QFETCH(int, column);
    QFETCH(int, firstTextLine);
    PortfolioState& portfolio = state();
    portfolio.MainCaption = "Zarvo-Sum Statistics";
    ExplanationDialog dialog(portfolio);
    dialog.writeText(command == MainCommand::SumStatistics ? Sub_sumexplain() : Sub_valueexplain());
    const QImage image = dialog.grab().toImage();
    const QFontMetrics metrics(dialog.font());
    const int cell = metrics.averageCharWidth();
    const QPoint origin = dialog.lineOrigin(firstTextLine);
    QCOMPARE(origin.x(), (column - 1) * cell);

    // Starting at the full width makes a line without a single dark pixel fail the upper bound
    // below, instead of passing as text at some position.
    int leftmost = image.width();
    for (int y = origin.y(); y < origin.y() + metrics.height(); ++y) {
      for (int x = 0; x < image.width() / 2; ++x) {
        if (qGray(image.pixel(x, y)) < 64) {
          leftmost = std::min(leftmost, x);
        }
      }
    }
    // One pixel of slack on the left allows for a glyph that reaches slightly out of its cell. On
    // the right the text must begin before the next cell does.
    QVERIFY2(leftmost >= origin.x() - 1 && leftmost < origin.x() + cell,
             qPrintable(QString::number(leftmost)));
    // Nothing is written on the lines before it (the frame's grey and white are light).
    int darkAbove = 0;
    for (int y = 0; y < origin.y(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        darkAbove += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
      }
    }
    QCOMPARE(darkAbove, 0);
  }
};

QTEST_MAIN(EvaluationFlowTest)
#include "evaluation_flow_test.moc"
