// The about box: its contents, modal from Hilfe, closed by OK, Enter or Escape.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "AppResources.h"
#include "CAboutBox.h"
#include "CMainFrame.h"
#include "FrameCommands.h"
#include "FrameTestSupport.h"
#include "QtTestRegistry.h"

// Each private slot is a separate test case; closes runs once for each row that closes_data adds.
class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void contents()
    {
        CAboutBox box;
        QCOMPARE(box.windowTitle(), QStringLiteral("Zolvane"));
        // Children are found by their object names, which are the resource identifiers, so
        // renaming a control breaks these lookups.
        auto* pText = box.findChild<QLabel*>(QStringLiteral("IDC_STATIC_TITLE"));
        QVERIFY(pText);
        QCOMPARE(pText->text(), QStringLiteral("Zolvane"));
        auto* pIcon = box.findChild<QLabel*>(QStringLiteral("IDR_MAINFRAME"));
        QVERIFY(pIcon);
        // Comparing as QImage checks the pixels against the application icon drawn at 32 by 32,
        // not which pixmap object is used.
        QCOMPARE(pIcon->pixmap().toImage(), AppResources::AppIcon().pixmap(32, 32).toImage());
        auto* pOk = box.findChild<QPushButton*>(QStringLiteral("IDOK"));
        QVERIFY(pOk);
        QCOMPARE(pOk->text(), QStringLiteral("OK"));
        // Being the default button is what lets Enter accept the box through OK.
        QVERIFY(pOk->isDefault());
    }

    void closes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        // Qt treats Return and keypad Enter as separate keys, so both are tried; both must accept,
        // while Escape must reject.
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(QDialog::Accepted);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }

    // Opened from Hilfe, the box is modal; the key closes it and the
    // command returns.
    void closes()
    {
        QFETCH(int, key);
        QFETCH(int, result);
        CMainFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        bool bModal = false;
        // The value starts at -1, so a box that never emits finished fails the comparison at the
        // end.
        int nResult = -1;
        // The handler runs with the opened box, records whether it is modal, and collects the
        // finished code before sending the key.
        ModalAnswer<CAboutBox> answer([&](CAboutBox* pBox) {
            bModal = pBox->isModal();
            connect(pBox, &QDialog::finished, [&](int nCode) { nResult = nCode; });
            // The key goes to the focused child, as a real keypress would, and falls back to the
            // box itself when nothing has focus.
            QWidget* pTarget = pBox->focusWidget() ? pBox->focusWidget() : pBox;
            QTest::keyClick(pTarget, Qt::Key(key));
            if (pBox->isVisible()) {
                pBox->done(-2); // not closed by the key: end the modal loop and let the test fail
            }
        });
        frame.GetCommand(CommandId::APP_ABOUT)->trigger();
        // WasAnswered fails the test if the about command opened no CAboutBox.
        QVERIFY(answer.WasAnswered());
        QVERIFY(bModal);
        QCOMPARE(nResult, result);
    }

    void okButtonCloses()
    {
        CAboutBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // A left click on OK must hide the box and leave Accepted as its result.
        QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }
};

ZOLVANE_QTEST_MAIN(AboutTest)
#include "AboutTest.moc"
