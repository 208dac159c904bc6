// Form 101 as built: every control with its caption and kind, the pixel
// geometry from the dialog units, the room made for the two displays, the
// stacking and tab order of the template, the names screen readers announce,
// and the frame shrinking to fit.
#include <QAccessible>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QtTest>
#include <algorithm>

#include "FormLayout.h"
#include "ViewPanel.h"
#include "QtTestRegistry.h"

// Qt Test runs each private slot as a test function. A slot ending in _data fills the rows for the
// slot of the same name, which reads them back with QFETCH, so each row runs as its own case.
// Every function builds its own ViewPanel, so no case sees controls or a frame size left over from
// another.
class ViewFormTest : public QObject {
    Q_OBJECT

private slots:
    void controlHasItsKindAndCaption_data();
    void controlHasItsKindAndCaption();
    void staticTextsAndGroupsInTemplateOrder();
    void controlGeometry_data();
    void controlGeometry();
    void displaysGetTheirMinimumClientAreas();
    void arrangementKeptWhenDisplaysGrow_data();
    void arrangementKeptWhenDisplaysGrow();
    void groupBoxesLieBehindTheirControls();
    void tabOrderFollowsTheTemplate();
    void captionsNameTheirControls_data();
    void captionsNameTheirControls();
    void slidersHaveTheTrackbarRange();
    void initialUpdateShrinksTheFrameOnly_data();
    void initialUpdateShrinksTheFrameOnly();
};

void ViewFormTest::controlHasItsKindAndCaption_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className"); // the control's class or the Qt class it derives from
    QTest::addColumn<QString>("caption");   // the button or check box text

    // These rows, like the edit boxes and sliders, carry an empty caption. The caption is compared
    // only when the control is a QAbstractButton, so for them only the name, parent and class are
    // checked.
    QTest::newRow("world") << "IDC_WORLD"
                           << "CWorld"
                           << "";
    QTest::newRow("start") << "IDC_START"
                           << "QPushButton"
                           << "Start";
    QTest::newRow("steps") << "IDC_STEPS_PER_SECOND"
                           << "QLineEdit"
                           << "";
    QTest::newRow("animals") << "IDC_ANIMAL_POPULATION"
                             << "QLineEdit"
                             << "";
    QTest::newRow("food raise") << "IDC_FOOD_RAISE_SPEED"
                                << "QSlider"
                                << "";
    QTest::newRow("hungry") << "IDC_HUNGRY_LEVEL"
                            << "QSlider"
                            << "";
    QTest::newRow("reproduction") << "IDC_REPRODUCTION_LEVEL"
                                  << "QSlider"
                                  << "";
    QTest::newRow("segmentation") << "IDC_SEGMENTATION_LEVEL"
                                  << "QSlider"
                                  << "";
    QTest::newRow("randomize") << "IDC_RANDOMIZE"
                               << "QCheckBox"
                               << "Randomize these values";
    QTest::newRow("refresh") << "IDC_REFRESH"
                             << "QPushButton"
                             << "Refresh";
    QTest::newRow("diagram") << "IDC_DIAGRAM"
                             << "CDiagram"
                             << "";
    QTest::newRow("disable view") << "IDC_DISABLE_VIEW"
                                  << "QCheckBox"
                                  << "Disable view";
    QTest::newRow("food") << "IDC_FOOD_POPULATION"
                          << "QLineEdit"
                          << "";
    QTest::newRow("reset") << "IDC_RESET"
                           << "QPushButton"
                           << "Reset";
}

void ViewFormTest::controlHasItsKindAndCaption()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, caption);

    ViewPanel panel;
    // findChildren searches the whole tree below the view, so the count of 1 also catches a
    // duplicate name inside a group box. The next check then requires the control to sit directly
    // on the view.
    const QList<QWidget*> matches = panel.pView->findChildren<QWidget*>(name);
    QCOMPARE(matches.size(), 1);
    QWidget* pControl = matches.first();
    QCOMPARE(pControl->parentWidget(), panel.pView);
    // inherits walks the meta-object chain, so a control of a class derived from the expected one
    // also passes. On failure the message shows the class the control really has.
    QVERIFY2(pControl->inherits(qPrintable(className)), pControl->metaObject()->className());
    if (auto* pButton = qobject_cast<QAbstractButton*>(pControl))
        QCOMPARE(pButton->text(), caption);
}

void ViewFormTest::staticTextsAndGroupsInTemplateOrder()
{
    ViewPanel panel;
    QStringList labels;
    // Only direct children are taken, in the order of the view's child list. The expected list
    // therefore fixes both the seven captions and the order in which they were created.
    for (const QLabel* pLabel : panel.pView->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        labels << pLabel->text();
    QCOMPARE(labels, QStringList({"Steps per second", "Animal population", "Food raise speed", "Animal hungry level",
                                  "Animal reproduction level", "Food segmentation level", "Food population"}));

    QList<QGroupBox*> groups = panel.pView->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    // The group boxes are sorted by their top edge instead of being taken in child order. Their
    // titles are then checked from top to bottom, and stacking is left to
    // groupBoxesLieBehindTheirControls.
    std::sort(groups.begin(), groups.end(), [](QGroupBox* a, QGroupBox* b) { return a->y() < b->y(); });
    QStringList titles;
    for (const QGroupBox* pGroup : groups)
        titles << pGroup->title();
    QCOMPARE(titles, QStringList({"Initial values", "Simulation parameters"}));
    QCOMPARE(panel.pView->GetDiagram().accessibleName(), "Diagram");
}

void ViewFormTest::controlGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("expected");

    // Dialog units times 6/4 across and 13/8 down, edges rounded; everything
    // right of the world moved 3 pixels right, by which the world grew to
    // give the field its 640 pixels.
    QTest::newRow("world client area") << "IDC_WORLD" << QRect(10, 11, 640, 515);
    // Worked through: 330 units × 13/8 = 536.25, which rounds to 536 for the border, so the client
    // area starts at 537. The bottom (330+138) × 13/8 = 760.5 rounds to 761, giving a height of
    // 223. The right edge 552 × 6/4 = 828, plus the 3-pixel shift, is 831 for the border, giving a
    // client width of 820.
    QTest::newRow("diagram client area") << "IDC_DIAGRAM" << QRect(10, 537, 820, 223);
    QTest::newRow("start") << "IDC_START" << QRect(669, 400, 153, 29);
    QTest::newRow("steps per second") << "IDC_STEPS_PER_SECOND" << QRect(768, 29, 54, 20);
    QTest::newRow("animal population") << "IDC_ANIMAL_POPULATION" << QRect(768, 59, 54, 19);
    QTest::newRow("food population") << "IDC_FOOD_POPULATION" << QRect(768, 88, 54, 19);
    QTest::newRow("refresh") << "IDC_REFRESH" << QRect(669, 117, 153, 20);
    QTest::newRow("food raise speed") << "IDC_FOOD_RAISE_SPEED" << QRect(669, 195, 153, 20);
    QTest::newRow("segmentation level") << "IDC_SEGMENTATION_LEVEL" << QRect(669, 244, 153, 19);
    QTest::newRow("randomize") << "IDC_RANDOMIZE" << QRect(669, 371, 153, 13);
    QTest::newRow("reset") << "IDC_RESET" << QRect(669, 439, 153, 19);
    // From dialog units {438, 312, 114, 8}: x 438 × 6/4 = 657, plus 3 = 660; width 114 × 6/4 =
    // 171; y 312 × 13/8 = 507; height 8 × 13/8 = 13.
    QTest::newRow("disable view") << "IDC_DISABLE_VIEW" << QRect(660, 507, 171, 13);
}

void ViewFormTest::controlGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, expected);

    ViewPanel panel;
    QCOMPARE(panel.pView->findChild<QWidget*>(name)->geometry(), expected);
    // The form is 560 × 470 units. 560 × 6/4 = 840, plus the 3-pixel shift, gives 843; 470 × 13/8
    // = 763.75 rounds to 764.
    QCOMPARE(panel.pView->sizeHint(), QSize(843, 764));
}

void ViewFormTest::displaysGetTheirMinimumClientAreas()
{
    ViewPanel panel;
    const QRect world = panel.pView->GetWorld().geometry();
    const QRect diagram = panel.pView->GetDiagram().geometry();
    QVERIFY(world.width() >= 640 && world.height() >= 480);
    QVERIFY(diagram.width() >= 640 && diagram.height() >= 220);

    // The one-pixel borders sit just outside the two client areas.
    int nBorders = 0;
    for (const QFrame* pFrame : panel.pView->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
        // QLabel also derives from QFrame, so only frames drawn as a box count. Those must be
        // exactly the two display borders.
        if (pFrame->frameShape() != QFrame::Box)
            continue;
        const QRect outer = pFrame->geometry();
        // adjusted(-1, -1, 1, 1) grows a rectangle by one pixel on every side. Each border must
        // therefore enclose one display's client area with nothing between them.
        QVERIFY(outer == world.adjusted(-1, -1, 1, 1) || outer == diagram.adjusted(-1, -1, 1, 1));
        QCOMPARE(pFrame->lineWidth(), 1);
        ++nBorders;
    }
    QCOMPARE(nBorders, 2);
}

void ViewFormTest::arrangementKeptWhenDisplaysGrow_data()
{
    QTest::addColumn<QSize>("worldMin");
    QTest::addColumn<QSize>("diagramMin");
    QTest::addColumn<QPoint>("shift");
    QTest::addColumn<QSize>("formSize");

    // The template gives the world a client area of 426 × 6/4 − 2 = 637 by 515 pixels. Reaching
    // 640 needs 3 more, hence the shift (3, 0) and the width 843. A 600-high world needs 85 more
    // rows, so the form grows to 849. A 300-high diagram is 77 taller than 223 and lies at the
    // bottom, so nothing is shifted and the form grows to 841.
    QTest::newRow("the program's sizes") << QSize(640, 480) << QSize(640, 220) << QPoint(3, 0) << QSize(843, 764);
    QTest::newRow("template large enough") << QSize(600, 400) << QSize(600, 200) << QPoint(0, 0) << QSize(840, 764);
    QTest::newRow("taller world") << QSize(640, 600) << QSize(640, 220) << QPoint(3, 85) << QSize(843, 849);
    QTest::newRow("taller diagram") << QSize(640, 480) << QSize(640, 300) << QPoint(3, 0) << QSize(843, 841);
}

void ViewFormTest::arrangementKeptWhenDisplaysGrow()
{
    QFETCH(QSize, worldMin);
    QFETCH(QSize, diagramMin);
    QFETCH(QPoint, shift);
    QFETCH(QSize, formSize);

    const DialogRect worldUnits{6, 6, 426, 318};
    const DialogRect diagramUnits{6, 330, 546, 138};
    const FormLayout layout({0, 0, 560, 470}, worldUnits, diagramUnits, worldMin, diagramMin);
    QCOMPARE(layout.Shift(), shift);
    QCOMPARE(layout.FormSize(), formSize);

    const QRect world = layout.WorldRect();
    const QRect diagram = layout.DiagramRect();
    QVERIFY(FormLayout::ClientArea(world).width() >= worldMin.width());
    QVERIFY(FormLayout::ClientArea(world).height() >= worldMin.height());
    QVERIFY(FormLayout::ClientArea(diagram).height() >= diagramMin.height());
    QVERIFY(diagram.top() > world.bottom());
    QVERIFY(diagram.bottom() < formSize.height());

    // The right column keeps its distance from the world and stays above the diagram.
    const QRect initialValues = layout.Place({438, 6, 114, 84});
    const QRect parameters = layout.Place({438, 96, 114, 192});
    const QRect disableView = layout.Place({438, 312, 114, 8});
    // 432 is the world's right edge in units (6 + 426), so the gap comes to 657 − 648 = 9 pixels.
    // QRect::right() is the last pixel inside, hence the + 1 below.
    const int gap = FormLayout::MapX(438) - FormLayout::MapX(432);
    for (const QRect& control : {initialValues, parameters, disableView}) {
        QCOMPARE(control.left() - (world.right() + 1), gap);
        QVERIFY(control.bottom() < diagram.top());
    }
    QCOMPARE(diagram.right(), parameters.right());
    QVERIFY(disableView.top() > parameters.bottom());
}

void ViewFormTest::groupBoxesLieBehindTheirControls()
{
    ViewPanel panel;
    const QObjectList stack = panel.pView->children(); // bottom to top
    for (const QGroupBox* pGroup : panel.pView->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        int nInside = 0;
        for (QObject* pObject : stack) {
            auto* pWidget = qobject_cast<QWidget*>(pObject);
            // Only widgets lying wholly inside the group's rectangle count. Non-widget children
            // and the group itself are skipped.
            if (!pWidget || pWidget == pGroup || !pGroup->geometry().contains(pWidget->geometry()))
                continue;
            // A widget later in the child list is painted above the ones before it. The group must
            // come earlier, or it would cover its controls.
            QVERIFY2(stack.indexOf(pGroup) < stack.indexOf(pWidget), qPrintable(pWidget->objectName()));
            ++nInside;
        }
        // This keeps the check from passing when a group's rectangle encloses nothing at all.
        QVERIFY(nInside >= 6);
    }
}

void ViewFormTest::tabOrderFollowsTheTemplate()
{
    ViewPanel panel;
    QStringList chain;
    QWidget* pFirst = panel.Button("IDC_START");
    QWidget* pWidget = pFirst;
    // The focus chain is circular and runs through the whole window, so the loop stops on
    // returning to the Start button. Labels, which take no tab focus, and widgets not placed
    // directly on the view are left out.
    do {
        if (pWidget->focusPolicy() & Qt::TabFocus && pWidget->parentWidget() == panel.pView)
            chain << pWidget->objectName();
        pWidget = pWidget->nextInFocusChain();
    } while (pWidget != pFirst);

    QCOMPARE(chain,
             QStringList({"IDC_START", "IDC_STEPS_PER_SECOND", "IDC_ANIMAL_POPULATION", "IDC_FOOD_RAISE_SPEED",
                          "IDC_HUNGRY_LEVEL", "IDC_REPRODUCTION_LEVEL", "IDC_SEGMENTATION_LEVEL", "IDC_RANDOMIZE",
                          "IDC_REFRESH", "IDC_DISABLE_VIEW", "IDC_FOOD_POPULATION", "IDC_RESET"}));
}

void ViewFormTest::captionsNameTheirControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("steps per second") << "IDC_STEPS_PER_SECOND"
                                      << "Steps per second";
    QTest::newRow("animal population") << "IDC_ANIMAL_POPULATION"
                                       << "Animal population";
    QTest::newRow("food population") << "IDC_FOOD_POPULATION"
                                     << "Food population";
    QTest::newRow("food raise speed") << "IDC_FOOD_RAISE_SPEED"
                                      << "Food raise speed";
    QTest::newRow("segmentation level") << "IDC_SEGMENTATION_LEVEL"
                                        << "Food segmentation level";
    QTest::newRow("hungry level") << "IDC_HUNGRY_LEVEL"
                                  << "Animal hungry level";
    QTest::newRow("reproduction level") << "IDC_REPRODUCTION_LEVEL"
                                        << "Animal reproduction level";
}

// A screen reader announces each edit box and slider by the caption beside
// or above it, which names it as the label's buddy.
void ViewFormTest::captionsNameTheirControls()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);

    ViewPanel panel;
    QWidget* pControl = panel.pView->findChild<QWidget*>(name);
    // The test stops if no accessible interface is available for the control, before text() would
    // be called on null.
    QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(pControl);
    QVERIFY(pAccessible);
    QCOMPARE(pAccessible->text(QAccessible::Name), caption);
    QStringList captionsNaming;
    // All labels are searched, group boxes included. Exactly one caption must name the control, so
    // a second label with the same buddy fails the comparison.
    for (const QLabel* pLabel : panel.pView->findChildren<QLabel*>()) {
        if (pLabel->buddy() == pControl)
            captionsNaming << pLabel->text();
    }
    QCOMPARE(captionsNaming, QStringList{caption});
}

void ViewFormTest::slidersHaveTheTrackbarRange()
{
    ViewPanel panel;
    // All four trackbars must share the same 0 to 100 horizontal range and show no tick marks.
    for (const char* name :
         {"IDC_FOOD_RAISE_SPEED", "IDC_HUNGRY_LEVEL", "IDC_REPRODUCTION_LEVEL", "IDC_SEGMENTATION_LEVEL"}) {
        const QSlider* pSlider = panel.Slider(name);
        QCOMPARE(pSlider->minimum(), 0);
        QCOMPARE(pSlider->maximum(), 100);
        QCOMPARE(pSlider->orientation(), Qt::Horizontal);
        QCOMPARE(pSlider->tickPosition(), QSlider::NoTicks);
    }
}

void ViewFormTest::initialUpdateShrinksTheFrameOnly_data()
{
    QTest::addColumn<QSize>("extra"); // the frame's size beyond what the form needs
    QTest::addColumn<QSize>("kept");  // what remains of it after the initial update

    // Only the direction in which the frame is larger than the form is given up. A frame that is
    // too small in a direction keeps its size there, as the "wider only" row shows for the height.
    QTest::newRow("larger both ways") << QSize(300, 200) << QSize(0, 0);
    QTest::newRow("wider only") << QSize(300, -100) << QSize(0, -100);
    QTest::newRow("smaller both ways") << QSize(-200, -150) << QSize(-200, -150);
}

void ViewFormTest::initialUpdateShrinksTheFrameOnly()
{
    QFETCH(QSize, extra);
    QFETCH(QSize, kept);

    ViewPanel panel;
    panel.frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel.frame));
    panel.frame.layout()->activate();
    // Activating the layout first gives the view its placed size. The difference is then the
    // frame's own margins around the view, and fitting is the frame size that holds exactly the
    // view's size hint.
    const QSize decoration = panel.frame.size() - panel.pView->size();
    const QSize fitting = decoration + panel.pView->sizeHint();
    panel.frame.resize(fitting + extra);
    // The resize can reach the window asynchronously, so the size is polled until it matches. Only
    // then does OnInitialUpdate see the intended starting size.
    QTRY_COMPARE(panel.frame.size(), fitting + extra);

    panel.pView->OnInitialUpdate();
    QTRY_COMPARE(panel.frame.size(), fitting + kept);
}

ZOLVANE_QTEST_MAIN(ViewFormTest)
#include "ViewFormTest.moc"
