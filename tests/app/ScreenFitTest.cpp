// The main window on the screen it is given: ctest runs this program on the
// offscreen platform's own screen and on the screens of CMakeLists.txt (a
// laptop's 1366 x 768, a large desktop, 200 % and 150 % scale). The first
// size is the form's natural size as far as the screen allows, the window
// lies on the screen, whatever the screen cuts off scrolls into view, and a
// high-density screen gets the field painted at its own resolution.
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "CMainFrame.h"
#include "CvivarixView.h"
#include "QtTestRegistry.h"

namespace {
QRect InViewport(const QScrollArea& area, const QWidget& control)
{
    return QRect(control.mapTo(area.viewport(), QPoint(0, 0)), control.size());
}
} // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_settingsDir;
    std::unique_ptr<CMainFrame> m_pFrame;

    QScrollArea& Client() const { return *qobject_cast<QScrollArea*>(m_pFrame->centralWidget()); }
    CvivarixView& View() const { return *m_pFrame->GetView(); }
    bool FormFits() const
    {
        const QSize available = m_pFrame->screen()->availableGeometry().size();
        return m_pFrame->sizeHint().width() <= available.width() && m_pFrame->sizeHint().height() <= available.height();
    }

private slots:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        qInfo("screen %dx%d at %g device pixels a unit", QGuiApplication::primaryScreen()->size().width(),
              QGuiApplication::primaryScreen()->size().height(), QGuiApplication::primaryScreen()->devicePixelRatio());
    }

    // As the program starts: a new document, shown, its initial update run.
    void init()
    {
        m_pFrame = std::make_unique<CMainFrame>();
        m_pFrame->OnFileNew();
        m_pFrame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pFrame.get()));
        QCoreApplication::processEvents();
    }

    void cleanup() { m_pFrame.reset(); }

    void firstSizeFitsTheScreen()
    {
        const QRect available = m_pFrame->screen()->availableGeometry();
        QVERIFY(available.contains(m_pFrame->frameGeometry()));
        const QSize form = View().sizeHint();
        QCOMPARE(View().size(), form);
        if (FormFits()) {
            // As on any screen large enough: the form's own size, nothing to scroll.
            QCOMPARE(m_pFrame->size(), m_pFrame->sizeHint());
            QCOMPARE(Client().viewport()->size(), form);
            QVERIFY(!Client().horizontalScrollBar()->isVisible() && !Client().verticalScrollBar()->isVisible());
        } else {
            // The screen is used to its edge on the side the form is cut,
            // and the scroll bars reach the whole form.
            const QSize frame = m_pFrame->frameGeometry().size();
            QVERIFY(frame.width() == available.width() || frame.height() == available.height());
            QCOMPARE(Client().horizontalScrollBar()->maximum(), qMax(0, form.width() - Client().viewport()->width()));
            QCOMPARE(Client().verticalScrollBar()->maximum(), qMax(0, form.height() - Client().viewport()->height()));
        }
    }

    // The shrink to the form keeps the scroll bars' room: nothing is cut
    // that the first size showed.
    void initialUpdateKeepsTheFirstSize()
    {
        const QSize first = m_pFrame->size();
        View().OnInitialUpdate();
        QCoreApplication::processEvents();
        QCOMPARE(m_pFrame->size(), first);
    }

    // Every control can be brought into view whole, and of a display larger
    // than the viewport every corner.
    void everythingCanBeScrolledIntoView()
    {
        QScrollArea& client = Client();
        const QRect viewport = client.viewport()->rect();
        for (QWidget* pControl : View().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect rect = pControl->geometry();
            if (rect.width() < viewport.width() && rect.height() < viewport.height()) {
                client.ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2 + 1, rect.height() / 2 + 1);
                QVERIFY2(viewport.contains(InViewport(client, *pControl)), qPrintable(pControl->objectName()));
                continue;
            }
            for (const QPoint& corner : {rect.topLeft(), rect.bottomRight()}) {
                client.ensureVisible(corner.x(), corner.y(), 1, 1);
                QVERIFY2(viewport.contains(View().mapTo(client.viewport(), corner)),
                         qPrintable(pControl->objectName()));
            }
        }
    }

    // Tabbing to a control the viewport cuts scrolls it into view.
    void theKeyboardScrollsToTheFocus()
    {
        Client().horizontalScrollBar()->setValue(0);
        Client().verticalScrollBar()->setValue(0);
        auto* pFrom = View().findChild<QWidget*>("IDC_DISABLE_VIEW");
        auto* pTo = View().findChild<QLineEdit*>("IDC_FOOD_POPULATION");
        m_pFrame->activateWindow();
        pFrom->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pFrom, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), pTo);
        QVERIFY(Client().viewport()->rect().contains(InViewport(Client(), *pTo)));
    }

    // On a high-density screen the field's numbers and triangles are drawn
    // at the screen's resolution: its picture is not made of ratio x ratio
    // blocks of one colour (enlarged pixels). At one pixel a unit it is.
    void theFieldUsesTheScreensResolution()
    {
        View().findChild<QLineEdit*>("IDC_STEPS_PER_SECOND")->setText("0");
        View().OnStart();
        CWorld& world = View().GetWorld();
        const QImage picture = world.grab().toImage();
        const qreal ratio = world.devicePixelRatioF();
        QCOMPARE(picture.size(), (QSizeF(world.size()) * ratio).toSize());
        // Compare every device pixel with the one at the top-left corner of
        // its unit: with ratio 1 they are the same pixel.
        int nDiffering = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const int x0 = qCeil(qFloor(x / ratio) * ratio);
                const int y0 = qCeil(qFloor(y / ratio) * ratio);
                nDiffering += picture.pixel(x, y) != picture.pixel(x0, y0) ? 1 : 0;
            }
        }
        if (ratio == 1.0)
            QCOMPARE(nDiffering, 0);
        else
            QVERIFY2(nDiffering > 100, qPrintable(QString::number(nDiffering)));
    }
};

ZOLVANE_QTEST_MAIN(ScreenFitTest)
#include "ScreenFitTest.moc"
