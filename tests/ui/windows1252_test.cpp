// Titles between Windows-1252 bytes and characters: every byte comes back as it was, and only
// characters the file can store are typable.
#include "ui/windows1252.h"

#include <QTest>

using namespace zarvo::ui;

// Checks the conversion in both directions over all 256 bytes, then single characters for their
// byte and for whether a title may contain them; the two can differ.
class Windows1252Test : public QObject {
  Q_OBJECT

private slots:
  void everyByteSurvivesTheRoundTrip() {
    std::string all;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte) {
      all.push_back(static_cast<char>(byte));
    }
    const QString text = fromWindows1252(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(toWindows1252(text), std::optional(all));
  }

  // Having a byte does not make a character typable: tab and the gap 0x81 have one and are
  // refused. U+0080 has none, since byte 0x80 belongs to the euro sign.
  void charactersAndTheirBytes_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("byte"); // -1: Windows-1252 has no byte for it
    QTest::addColumn<bool>("typable");

    QTest::newRow("letter") << "A" << 0x41 << true;
    QTest::newRow("euro sign") << QString::fromUtf8("€") << 0x80 << true;
    QTest::newRow("per mille") << QString::fromUtf8("‰") << 0x89 << true;
    QTest::newRow("Y with diaeresis") << QString::fromUtf8("Ÿ") << 0x9F << true;
    QTest::newRow("no-break space") << QString::fromUtf8("\u00A0") << 0xA0 << true;
    QTest::newRow("y with diaeresis") << QString::fromUtf8("ÿ") << 0xFF << true;
    QTest::newRow("the gap at 0x81") << QString(QChar(0x81)) << 0x81 << false;
    QTest::newRow("tab") << "\t" << 0x09 << false;
    QTest::newRow("A with macron") << QString::fromUtf8("Ā") << -1 << false;
    QTest::newRow("C1 control without byte") << QString(QChar(0x80)) << -1 << false;
    QTest::newRow("CJK") << QString::fromUtf8("日") << -1 << false;
  }

  void charactersAndTheirBytes() {
    QFETCH(QString, character);
    QFETCH(int, byte);
    QFETCH(bool, typable);
    const auto stored = windows1252Byte(character.front());
    // An empty result becomes -1, which no byte from 0 to 255 can equal.
    QCOMPARE(stored ? int(*stored) : -1, byte);
    QCOMPARE(isTypableTitleCharacter(character.front()), typable);
  }
};

QTEST_MAIN(Windows1252Test)
#include "windows1252_test.moc"
