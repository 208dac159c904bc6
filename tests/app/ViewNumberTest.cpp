// Reading the step rate and the population sizes from the edit texts.
#include <QtTest>

#include "EditNumber.h"
#include "QtTestRegistry.h"

class ViewNumberTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheLeadingNumber_data();
    void readsTheLeadingNumber();
};

// Each row gives a text, whether Read should accept it, and the value it should give. Taken
// together, the rows expect Read to skip leading ASCII white space and one plus sign, then read
// decimal digits and stop at the first character that is not one. Read must refuse an empty or
// sign-only text, any minus sign, anything above 4294967295, and non-ASCII digits or spaces.
void ViewNumberTest::readsTheLeadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<quint32>("value");

    QTest::newRow("plain") << "25" << true << 25u;
    QTest::newRow("spaces before") << "   25" << true << 25u;
    QTest::newRow("tabs and newlines before") << "\t\n\v\f\r 9" << true << 9u;
    QTest::newRow("plus sign") << "+25" << true << 25u;
    QTest::newRow("a word after") << "25 lifeforms" << true << 25u;
    QTest::newRow("leading zeros") << "007" << true << 7u;
    QTest::newRow("many leading zeros") << "000000000000000000000042" << true << 42u;
    // Only decimal is read: the 0 is taken and reading stops at the x, so the text is accepted as
    // 0 and not as sixteen.
    QTest::newRow("hex prefix stops at x") << "0x10" << true << 0u;
    QTest::newRow("zero") << "0" << true << 0u;
    QTest::newRow("largest") << "4294967295" << true << 4294967295u;
    QTest::newRow("decimal point stops") << "12.9" << true << 12u;
    QTest::newRow("empty") << "" << false << 0u;
    QTest::newRow("only spaces") << "   " << false << 0u;
    QTest::newRow("letters") << "abc" << false << 0u;
    QTest::newRow("minus") << "-5" << false << 0u;
    QTest::newRow("spaces then minus") << "  -5" << false << 0u;
    QTest::newRow("plus alone") << "+" << false << 0u;
    QTest::newRow("plus then space") << "+ 5" << false << 0u;
    QTest::newRow("two signs") << "+-5" << false << 0u;
    // One past the largest unsigned 32-bit value is refused rather than wrapped round to 0.
    QTest::newRow("one above the largest") << "4294967296" << false << 0u;
    QTest::newRow("far above the largest") << "99999999999999999999999" << false << 0u;
    QTest::newRow("digits of another script") << QString::fromUtf8("\u0661\u0662") << false << 0u;
    // U+00A0 counts as a character that is not white space, so no digit is ever reached and the
    // text is refused.
    QTest::newRow("no-break space is not white space") << QString::fromUtf8("\u00a025") << false << 0u;
}

void ViewNumberTest::readsTheLeadingNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(quint32, value);

    // A refused text gives an empty optional, so acceptance and value are checked separately.
    const std::optional<std::uint32_t> read = EditNumber::Read(text);
    QCOMPARE(read.has_value(), accepted);
    // The value is only compared when accepted, because dereferencing an empty optional is
    // undefined.
    if (accepted)
        QCOMPARE(*read, value);
}

ZOLVANE_QTEST_APPLESS_MAIN(ViewNumberTest)
#include "ViewNumberTest.moc"
