// The main window: menus, accelerators, toolbar, status bar, the Ansicht
// toggles, the caption, the file commands and dropped files, driven on the
// real window.
#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QSlider>
#include <QStatusBar>
#include <QStyleOptionMenuItem>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "AppNames.h"
#include "CMainFrame.h"
#include "CvivarixDoc.h"
#include "CvivarixView.h"
#include "FrameCommands.h"
#include "FrameTestSupport.h"
#include "SimParameters.h"
#include "QtTestRegistry.h"

// Registers std::optional<KeyLockState> with Qt's meta-type system, so keyIndicators_data can use
// it as a column type and QFETCH can read it back.
Q_DECLARE_METATYPE(std::optional<KeyLockState>)

namespace {
// Marks a separator in the item lists built by VisibleItems and toolbarButtonsInOrder, so an
// expected list can say where a separator sits; a real item whose text is "-" would compare equal
// to it.
const QString SEPARATOR = QStringLiteral("-");

// Compares each menu-bar action's text, ampersand included, with strTitle and returns the first
// match's menu, or nullptr when none matches; callers check the result with QVERIFY before they
// use it.
QMenu* MenuTitled(const CMainFrame& frame, const QString& strTitle)
{
    for (QAction* pAction : frame.menuBar()->actions()) {
        if (pAction->text() == strTitle) {
            return pAction->menu();
        }
    }
    return nullptr;
}

// A menu as the user sees it: the texts of its visible items, "-" for a separator.
QStringList VisibleItems(const QMenu& menu)
{
    QStringList astrItems;
    for (QAction* pAction : menu.actions()) {
        // Hidden actions are skipped, so the list holds only what the user would see; a
        // separator's own text is ignored and replaced by SEPARATOR.
        if (pAction->isVisible()) {
            astrItems.append(pAction->isSeparator() ? SEPARATOR : pAction->text());
        }
    }
    return astrItems;
}

// Lets a test ask a menu how it lays out one item.
class MenuProbe : public QMenu {
public:
    // The action is added to this probe first so that initStyleOption, a protected QMenu member
    // reached through the subclass, lays it out as one of this menu's entries; the option's text
    // then carries the item text and, after a tab, the key text the menu shows.
    QStyleOptionMenuItem OptionFor(QAction* pAction)
    {
        addAction(pAction);
        QStyleOptionMenuItem option;
        initStyleOption(&option, pAction);
        return option;
    }
};

// The label is found by object name and callers dereference it without a check, so the frame must
// have created a label with exactly this name.
QLabel* IdleLabel(const CMainFrame& frame) { return frame.findChild<QLabel*>(QStringLiteral("AFX_IDS_IDLEMESSAGE")); }

// Idle needs all three: no temporary status message, the label visible relative to the status bar,
// and its text "Bereit"; while a temporary message is shown the status bar hides the label, which
// statusTextFollowsTheMouse checks in between.
bool IdleTextShown(const CMainFrame& frame)
{
    return frame.statusBar()->currentMessage().isEmpty() && IdleLabel(frame)->isVisibleTo(frame.statusBar()) &&
           IdleLabel(frame)->text() == QStringLiteral("Bereit");
}

// The edit is found by object name inside the view and used without a check, so a wrong name
// crashes the test instead of failing it.
QString EditText(const CMainFrame& frame, const char* pszName)
{
    return frame.GetView()->findChild<QLineEdit*>(QString::fromLatin1(pszName))->text();
}
} // namespace

class FrameTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object; initTestCase points user-scope native settings at it, so
    // no test reads or writes the real user settings.
    QTemporaryDir m_settingsDir;
    // Recreated by init before each test function and each data row; resetting the unique_ptr
    // removes the previous directory, so files written by one row are gone before the next.
    std::unique_ptr<QTemporaryDir> m_pFilesDir;

    // A frame as start-up leaves it: a new document, the reload done.
    std::unique_ptr<CMainFrame> NewFrame()
    {
        // processEvents runs any events queued by OnFileNew, so a test sees the frame settled
        // rather than halfway through its reload.
        auto pFrame = std::make_unique<CMainFrame>();
        pFrame->OnFileNew();
        QCoreApplication::processEvents();
        return pFrame;
    }

    // Valid only after init has created m_pFilesDir; each call gives a path inside this test's own
    // directory.
    QString FilePath(const QString& strName) const { return m_pFilesDir->filePath(strName); }

private slots:
    // Runs once before any test; the path must be set before any QSettings object of this format
    // and scope is opened, or that object would use the default location.
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path()); }

    void init()
    {
        // Clearing this application's settings before each test keeps state such as the
        // recent-file list from leaking between tests; openFailureChangesNothing and
        // saveFailureIsReported expect that list to start empty.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, AppNames::ORGANIZATION, AppNames::APPLICATION).clear();
        m_pFilesDir = std::make_unique<QTemporaryDir>();
    }

    void menuBarTitles()
    {
        auto pFrame = NewFrame();
        QStringList astrTitles;
        for (QAction* pAction : pFrame->menuBar()->actions()) {
            astrTitles.append(pAction->text());
        }
        // Titles are compared with their ampersand mnemonics and in menu-bar order, so a renamed
        // mnemonic or a reordered menu fails.
        QCOMPARE(astrTitles, QStringList({"&Datei", "&Bearbeiten", "&Ansicht", "&Simulation", "&Hilfe"}));
    }

    // Each row gives a menu title and its visible items in order; a tab separates an item's text
    // from the key name shown beside it, and SEPARATOR stands where a separator appears.
    void menuItems_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("Datei") << "&Datei"
                               << QStringList{"&Neu\tStrg+N",
                                              "Ö&ffnen...\tStrg+O",
                                              "&Speichern\tStrg+S",
                                              "Speichern &unter...",
                                              SEPARATOR,
                                              "&Populationsdaten exportieren...",
                                              "B&ild speichern...",
                                              "&Lauf exportieren...",
                                              "&Zustand speichern...",
                                              "Zus&tand öffnen...",
                                              SEPARATOR,
                                              "Letzte Datei",
                                              SEPARATOR,
                                              "&Beenden"};
        QTest::newRow("Bearbeiten") << "&Bearbeiten"
                                    << QStringList{"&Rückgängig\tStrg+Z", SEPARATOR, "&Ausschneiden\tStrg+X",
                                                   "&Kopieren\tStrg+C", "&Einfügen\tStrg+V"};
        QTest::newRow("Ansicht") << "&Ansicht" << QStringList{"&Symbolleiste", "Status&leiste"};
        QTest::newRow("Simulation") << "&Simulation"
                                    << QStringList{"&Anhalten\tF5", "&Einzelschritt\tF10",
                                                   "&Gehe zu Schritt...\tStrg+G"};
        QTest::newRow("Hilfe") << "&Hilfe" << QStringList{"&Info über Zolvane..."};
    }

    void menuItems()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, items);
        auto pFrame = NewFrame();
        // MenuTitled returns nullptr for a title that is not on the menu bar, so the QVERIFY
        // guards the dereference below.
        QMenu* pMenu = MenuTitled(*pFrame, title);
        QVERIFY(pMenu);
        QCOMPARE(VisibleItems(*pMenu), items);
    }

    // The menu shows the German key names after the tab, not Qt's own
    // rendering of the action's key sequence.
    void menuShowsGermanKeyNames_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("shownKey");
        QTest::newRow("new") << CommandId::FILE_NEW << "Strg+N";
        QTest::newRow("open") << CommandId::FILE_OPEN << "Strg+O";
        QTest::newRow("save") << CommandId::FILE_SAVE << "Strg+S";
        QTest::newRow("undo") << CommandId::EDIT_UNDO << "Strg+Z";
        QTest::newRow("cut") << CommandId::EDIT_CUT << "Strg+X";
        QTest::newRow("copy") << CommandId::EDIT_COPY << "Strg+C";
        QTest::newRow("paste") << CommandId::EDIT_PASTE << "Strg+V";
    }

    void menuShowsGermanKeyNames()
    {
        QFETCH(QString, id);
        QFETCH(QString, shownKey);
        auto pFrame = NewFrame();
        MenuProbe probe;
        // GetCommand yields the frame's action for the id; the probe lays out that same action, so
        // the text checked is what the real menu would build from it.
        const QStyleOptionMenuItem option = probe.OptionFor(pFrame->GetCommand(id));
        // section with index 1 keeps what follows the first tab, e.g. "&Neu\tStrg+N" gives
        // "Strg+N"; text without a tab gives an empty string and the comparison fails.
        QCOMPARE(option.text.section(QLatin1Char('\t'), 1), shownKey);
    }

    // Several commands own two keys, e.g. undo answers both Ctrl+Z and Alt+Backspace, and each key
    // gets its own row so either one going missing is caught.
    void accelerators_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("id");
        QTest::newRow("Ctrl+N") << "Ctrl+N" << CommandId::FILE_NEW;
        QTest::newRow("Ctrl+O") << "Ctrl+O" << CommandId::FILE_OPEN;
        QTest::newRow("Ctrl+S") << "Ctrl+S" << CommandId::FILE_SAVE;
        QTest::newRow("Ctrl+Z") << "Ctrl+Z" << CommandId::EDIT_UNDO;
        QTest::newRow("Ctrl+X") << "Ctrl+X" << CommandId::EDIT_CUT;
        QTest::newRow("Ctrl+C") << "Ctrl+C" << CommandId::EDIT_COPY;
        QTest::newRow("Ctrl+V") << "Ctrl+V" << CommandId::EDIT_PASTE;
        QTest::newRow("Alt+Backspace") << "Alt+Backspace" << CommandId::EDIT_UNDO;
        QTest::newRow("Shift+Delete") << "Shift+Del" << CommandId::EDIT_CUT;
        QTest::newRow("Ctrl+Insert") << "Ctrl+Ins" << CommandId::EDIT_COPY;
        QTest::newRow("Shift+Insert") << "Shift+Ins" << CommandId::EDIT_PASTE;
        QTest::newRow("F6") << "F6" << CommandId::NEXT_PANE;
        QTest::newRow("Shift+F6") << "Shift+F6" << CommandId::PREV_PANE;
        QTest::newRow("F5") << "F5" << CommandId::SIMULATION_PAUSE;
        QTest::newRow("F10") << "F10" << CommandId::SIMULATION_STEP;
        QTest::newRow("Ctrl+G") << "Ctrl+G" << CommandId::SIMULATION_GO_TO_STEP;
    }

    // Every key of the table belongs to its command, to no other, and works
    // anywhere in the window (the command is the window's, not just a menu's).
    void accelerators()
    {
        QFETCH(QString, key);
        QFETCH(QString, id);
        auto pFrame = NewFrame();
        // PortableText parses the English key names such as "Ctrl", "Del" and "Ins" the same way
        // on every system, so the table does not depend on the locale.
        const QKeySequence sequence(key, QKeySequence::PortableText);
        QStringList astrOwners;
        // The search covers only the actions added to the frame itself, and it reads each action's
        // objectName, which must equal its command id for the comparison to work.
        for (QAction* pAction : pFrame->actions()) {
            if (pAction->shortcuts().contains(sequence)) {
                astrOwners.append(pAction->objectName());
            }
        }
        // Comparing the whole owner list with a single id fails both when no action owns the key
        // and when a second action also owns it.
        QCOMPARE(astrOwners, QStringList{id});
    }

    void keysTriggerFileCommands_data()
    {
        // Key and accept mode are stored as int and cast back when used.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("acceptMode");
        QTest::newRow("Ctrl+O opens") << int(Qt::Key_O) << int(QFileDialog::AcceptOpen);
        // Save on a document that has no file yet must fall through to Save As, which shows a
        // save-mode dialog rather than writing anything.
        QTest::newRow("Ctrl+S of an untitled document saves as") << int(Qt::Key_S) << int(QFileDialog::AcceptSave);
    }

    void keysTriggerFileCommands()
    {
        QFETCH(int, key);
        QFETCH(int, acceptMode);
        auto pFrame = NewFrame();
        pFrame->show();
        // Shortcuts of the window's actions fire only when the window is active, so the key click
        // below would do nothing on a hidden or inactive frame.
        QVERIFY(QTest::qWaitForWindowActive(pFrame.get()));
        // -1 matches no accept mode, so the comparison fails if the handler never ran.
        int nSeenMode = -1;
        // The handler records the dialog's mode and rejects it, so the modal dialog closes and the
        // key click returns to the test.
        ModalAnswer<QFileDialog> answer([&](QFileDialog* pDialog) {
            nSeenMode = pDialog->acceptMode();
            pDialog->reject();
        });
        QTest::keyClick(pFrame.get(), Qt::Key(key), Qt::ControlModifier);
        QVERIFY(answer.WasAnswered());
        QCOMPARE(nSeenMode, acceptMode);
    }

    void ctrlNStartsANewDocument()
    {
        auto pFrame = NewFrame();
        QVERIFY(WriteRecord(FilePath("a.sim"), SimParameters{}));
        // The frame must show a named file first, so the check below proves Ctrl+N replaced it
        // with an untitled document.
        QVERIFY(pFrame->OpenDocumentFile(FilePath("a.sim")));
        pFrame->show();
        QVERIFY(QTest::qWaitForWindowActive(pFrame.get()));
        QTest::keyClick(pFrame.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Untitled - Zolvane"));
    }

    void commandsWithoutHandlerAreDisabled_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("enabled");
        // Rows with false are commands the frame leaves disabled; go to step is also disabled
        // while no run has taken place.
        QTest::newRow("undo") << CommandId::EDIT_UNDO << false;
        QTest::newRow("cut") << CommandId::EDIT_CUT << false;
        QTest::newRow("copy") << CommandId::EDIT_COPY << false;
        QTest::newRow("paste") << CommandId::EDIT_PASTE << false;
        QTest::newRow("print") << CommandId::FILE_PRINT << false;
        QTest::newRow("next pane") << CommandId::NEXT_PANE << false;
        QTest::newRow("previous pane") << CommandId::PREV_PANE << false;
        QTest::newRow("new") << CommandId::FILE_NEW << true;
        QTest::newRow("open") << CommandId::FILE_OPEN << true;
        QTest::newRow("save") << CommandId::FILE_SAVE << true;
        QTest::newRow("save as") << CommandId::FILE_SAVE_AS << true;
        QTest::newRow("exit") << CommandId::APP_EXIT << true;
        QTest::newRow("about") << CommandId::APP_ABOUT << true;
        QTest::newRow("go to step, no run yet") << CommandId::SIMULATION_GO_TO_STEP << false;
    }

    // Menu item and toolbar button alike.
    void commandsWithoutHandlerAreDisabled()
    {
        QFETCH(QString, id);
        QFETCH(bool, enabled);
        auto pFrame = NewFrame();
        QAction* pCommand = pFrame->GetCommand(id);
        QVERIFY(pCommand);
        QCOMPARE(pCommand->isEnabled(), enabled);
        // widgetForAction returns nullptr for commands that are not on the toolbar, such as undo
        // or exit, so the button check runs only for toolbar commands.
        if (QWidget* pButton = pFrame->GetToolBar()->widgetForAction(pCommand)) {
            QCOMPARE(pButton->isEnabled(), enabled);
        }
    }

    void toolbarButtonsInOrder()
    {
        auto pFrame = NewFrame();
        QStringList astrButtons;
        for (QAction* pAction : pFrame->GetToolBar()->actions()) {
            astrButtons.append(pAction->isSeparator() ? SEPARATOR : pAction->objectName());
        }
        // Ten entries in this order: eight command buttons and two separators, matching the eight
        // images toolbarImages counts.
        QCOMPARE(astrButtons, QStringList({CommandId::FILE_NEW, CommandId::FILE_OPEN, CommandId::FILE_SAVE, SEPARATOR,
                                           CommandId::EDIT_CUT, CommandId::EDIT_COPY, CommandId::EDIT_PASTE, SEPARATOR,
                                           CommandId::FILE_PRINT, CommandId::APP_ABOUT}));
    }

    // Each button has an image of its own, 16 x 15 pixels, which a
    // high-density screen shows enlarged pixel for pixel, not smoothed.
    void toolbarImages()
    {
        auto pFrame = NewFrame();
        QList<QImage> aImages;
        for (QAction* pAction : pFrame->GetToolBar()->actions()) {
            if (pAction->isSeparator()) {
                continue;
            }
            // availableSizes lists the sizes the icon was built with; the first one must be 16 x
            // 15.
            const QList<QSize> aSizes = pAction->icon().availableSizes();
            QVERIFY2(aSizes.first() == QSize(16, 15), qPrintable(pAction->objectName()));
            const QImage image = pAction->icon().pixmap(QSize(16, 15), 1.0).toImage();
            QCOMPARE(image.size(), QSize(16, 15));
            // The same logical size at device pixel ratio 2 gives a 32 x 30 pixmap; converting it
            // to the first image's format and setting its ratio to 1 lets the QImage comparison
            // look at pixels alone.
            QImage doubled = pAction->icon().pixmap(QSize(16, 15), 2.0).toImage().convertToFormat(image.format());
            doubled.setDevicePixelRatio(1.0);
            // FastTransformation scales by repeating pixels, so equality shows each source pixel
            // became a 2 x 2 block with no smoothing.
            QCOMPARE(doubled, image.scaled(32, 30, Qt::IgnoreAspectRatio, Qt::FastTransformation));
            // contains compares image content, so two buttons sharing the same picture fail here
            // and name the second one.
            QVERIFY2(!aImages.contains(image), qPrintable(pAction->objectName() + " repeats an image"));
            aImages.append(image);
        }
        // Eight images: the ten toolbar entries minus the two separators.
        QCOMPARE(aImages.size(), 8);
    }

    void toolbarDocksAnywhereAndFloats()
    {
        auto pFrame = NewFrame();
        QToolBar* pToolBar = pFrame->GetToolBar();
        // A new frame starts with the toolbar docked at the top; the checks below allow the user
        // to move it to any edge or float it.
        QCOMPARE(pFrame->toolBarArea(pToolBar), Qt::TopToolBarArea);
        QVERIFY(pToolBar->isMovable());
        QVERIFY(pToolBar->isFloatable());
        QCOMPARE(pToolBar->allowedAreas(), Qt::AllToolBarAreas);
    }

    void prompts_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<QString>("toolTip");
        // Each row gives the status-bar text and the tool tip; a command that is also a toolbar
        // button must show the same tool tip on its button.
        QTest::newRow("new") << CommandId::FILE_NEW << "Erstellt ein neues Dokument."
                             << "Neu";
        QTest::newRow("open") << CommandId::FILE_OPEN << "Öffnet ein vorhandenes Dokument."
                              << "Öffnen";
        QTest::newRow("save") << CommandId::FILE_SAVE << "Speichert das aktive Dokument."
                              << "Speichern";
        QTest::newRow("save as") << CommandId::FILE_SAVE_AS << "Speichert das aktive Dokument unter einem neuem Namen."
                                 << "Speichern unter";
        QTest::newRow("exit") << CommandId::APP_EXIT
                              << "Beendet die Anwendung und fordert zum Speichern der Dokumente auf."
                              << "Beenden";
        QTest::newRow("undo") << CommandId::EDIT_UNDO << "Macht den letzten Vorgang rückgängig."
                              << "Rückgängig";
        QTest::newRow("cut") << CommandId::EDIT_CUT << "Überträgt die Auswahl in die Zwischenablage."
                             << "Ausschneiden";
        QTest::newRow("copy") << CommandId::EDIT_COPY << "Kopiert die Auswahl in die Zwischenablage."
                              << "Kopieren";
        QTest::newRow("paste") << CommandId::EDIT_PASTE << "Fügt den Inhalt der Zwischenablage ein."
                               << "Einfügen";
        // Print has neither text, so both tips are expected to be empty strings.
        QTest::newRow("print, which has no string") << CommandId::FILE_PRINT << ""
                                                    << "";
        QTest::newRow("toolbar") << CommandId::VIEW_TOOLBAR << "Blendet die Symbolleiste ein oder aus."
                                 << "Symbolleiste";
        QTest::newRow("status bar") << CommandId::VIEW_STATUS_BAR << "Blendet die Statusleiste ein oder aus."
                                    << "Statusleiste";
        QTest::newRow("about") << CommandId::APP_ABOUT << "Zeigt Programm-, Versions- und Copyrightinformationen an."
                               << "Info";
        QTest::newRow("next pane") << CommandId::NEXT_PANE << "Wechselt zum nächsten Fensterbereich."
                                   << "Nächster Bereich";
        QTest::newRow("previous pane") << CommandId::PREV_PANE << "Wechselt zum vorherigen Fensterbereich."
                                       << "Vorheriger Bereich";
    }

    void prompts()
    {
        QFETCH(QString, id);
        QFETCH(QString, statusText);
        QFETCH(QString, toolTip);
        auto pFrame = NewFrame();
        QAction* pCommand = pFrame->GetCommand(id);
        QCOMPARE(pCommand->statusTip(), statusText);
        QCOMPARE(pCommand->toolTip(), toolTip);
        // qobject_cast yields nullptr when the command has no toolbar button, and the button check
        // is then skipped.
        if (auto* pButton = qobject_cast<QToolButton*>(pFrame->GetToolBar()->widgetForAction(pCommand))) {
            QCOMPARE(pButton->toolTip(), toolTip);
        }
    }

    // The message pane: "Bereit" when idle, a button's status text while
    // the mouse is over it, "Bereit" again when it leaves.
    void statusTextFollowsTheMouse_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("statusText");
        QTest::newRow("new") << CommandId::FILE_NEW << "Erstellt ein neues Dokument.";
        QTest::newRow("open") << CommandId::FILE_OPEN << "Öffnet ein vorhandenes Dokument.";
        QTest::newRow("save") << CommandId::FILE_SAVE << "Speichert das aktive Dokument.";
        QTest::newRow("about") << CommandId::APP_ABOUT << "Zeigt Programm-, Versions- und Copyrightinformationen an.";
    }

    void statusTextFollowsTheMouse()
    {
        QFETCH(QString, id);
        QFETCH(QString, statusText);
        auto pFrame = NewFrame();
        pFrame->show();
        QVERIFY(QTest::qWaitForWindowExposed(pFrame.get()));
        // Before any hover the pane must already show the idle text.
        QVERIFY(IdleTextShown(*pFrame));

        QWidget* pButton = pFrame->GetToolBar()->widgetForAction(pFrame->GetCommand(id));
        // A synthetic enter at the button's local point (2, 2), with the matching global point,
        // reaches the button without moving the real mouse.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), pButton->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(pButton, &enter);
        // Entering the button puts its status text into the status bar as a temporary message, and
        // that message hides the idle label.
        QCOMPARE(pFrame->statusBar()->currentMessage(), statusText);
        QVERIFY(!IdleLabel(*pFrame)->isVisibleTo(pFrame->statusBar()));

        // A bare Leave event ends the hover; the temporary message must clear and the idle label
        // come back.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(pButton, &leave);
        QVERIFY(IdleTextShown(*pFrame));
    }

    void statusTextOfHighlightedMenuItem()
    {
        auto pFrame = NewFrame();
        pFrame->show();
        QVERIFY(QTest::qWaitForWindowExposed(pFrame.get()));
        QMenu* pMenu = MenuTitled(*pFrame, QStringLiteral("&Datei"));
        // The menu must be shown for setActiveAction to highlight an item, and highlighting is
        // what sends that item's status text to the frame's status bar.
        pMenu->popup(QPoint(0, 0));
        pMenu->setActiveAction(pFrame->GetCommand(CommandId::FILE_SAVE_AS));
        QCOMPARE(pFrame->statusBar()->currentMessage(),
                 QStringLiteral("Speichert das aktive Dokument unter einem neuem Namen."));
        // The popup is closed before the frame goes out of scope at the end of the test.
        pMenu->close();
    }

    void keyIndicators_data()
    {
        // This column type needs the Q_DECLARE_METATYPE registration above.
        QTest::addColumn<std::optional<KeyLockState>>("state");
        QTest::addColumn<QStringList>("panes");
        // An unknown state and an all-off state both leave all three panes empty; each pane shows
        // its text only while its own flag is set.
        QTest::newRow("unknown") << std::optional<KeyLockState>() << QStringList{"", "", ""};
        QTest::newRow("all off") << std::optional<KeyLockState>(KeyLockState{false, false, false})
                                 << QStringList{"", "", ""};
        QTest::newRow("caps") << std::optional<KeyLockState>(KeyLockState{true, false, false})
                              << QStringList{"UF", "", ""};
        QTest::newRow("num") << std::optional<KeyLockState>(KeyLockState{false, true, false})
                             << QStringList{"", "NUM", ""};
        QTest::newRow("scroll") << std::optional<KeyLockState>(KeyLockState{false, false, true})
                                << QStringList{"", "", "RF"};
        QTest::newRow("all on") << std::optional<KeyLockState>(KeyLockState{true, true, true})
                                << QStringList{"UF", "NUM", "RF"};
    }

    void keyIndicators()
    {
        QFETCH(std::optional<KeyLockState>, state);
        QFETCH(QStringList, panes);
        auto pFrame = NewFrame();
        // The state is passed in directly, so the result does not depend on the real keyboard of
        // the test machine.
        pFrame->ShowKeyIndicators(state);
        QStringList astrShown;
        // The panes are read in caps, num, scroll order, the order used by the expected lists in
        // keyIndicators_data.
        for (const char* pszId : {"ID_INDICATOR_CAPS", "ID_INDICATOR_NUM", "ID_INDICATOR_SCRL"}) {
            astrShown.append(pFrame->findChild<QLabel*>(QString::fromLatin1(pszId))->text());
        }
        QCOMPARE(astrShown, panes);
    }

    // Without a window system that tells the lock keys, the panes stay empty.
    void keyPanesEmptyWhereStateIsUnknown()
    {
        // A precondition of this test: the platform it runs on must report no lock state, or the
        // check fails before the frame is built.
        QVERIFY(!KeyIndicators::ReadLockState().has_value());
        auto pFrame = NewFrame();
        for (const char* pszId : {"ID_INDICATOR_CAPS", "ID_INDICATOR_NUM", "ID_INDICATOR_SCRL"}) {
            QCOMPARE(pFrame->findChild<QLabel*>(QString::fromLatin1(pszId))->text(), QString());
        }
    }

    void viewMenuToggles_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("bar");
        QTest::newRow("toolbar") << CommandId::VIEW_TOOLBAR << "AFX_IDW_TOOLBAR";
        QTest::newRow("status bar") << CommandId::VIEW_STATUS_BAR << "AFX_IDW_STATUS_BAR";
    }

    void viewMenuToggles()
    {
        QFETCH(QString, id);
        QFETCH(QString, bar);
        auto pFrame = NewFrame();
        pFrame->show();
        QVERIFY(QTest::qWaitForWindowExposed(pFrame.get()));
        QAction* pCommand = pFrame->GetCommand(id);
        // The bar is found by its object name; QVERIFY stops the test cleanly if no child carries
        // that name.
        auto* pBar = pFrame->findChild<QWidget*>(bar);
        QVERIFY(pBar);
        QVERIFY(pCommand->isCheckable());
        // Both bars start shown with their commands checked, so the first trigger must hide them.
        QVERIFY(pCommand->isChecked());
        QVERIFY(pBar->isVisible());

        // trigger flips the checked state, and the frame shows or hides the bar to match; the
        // second trigger proves the toggle works both ways.
        pCommand->trigger();
        QVERIFY(!pCommand->isChecked());
        QVERIFY(!pBar->isVisible());

        pCommand->trigger();
        QVERIFY(pCommand->isChecked());
        QVERIFY(pBar->isVisible());
    }

    // The caption through a document's life: untitled, saved under a name,
    // another file opened, a new document.
    void caption()
    {
        // The caption is the document name, " - ", then the application name, with "Untitled"
        // while the document has no file.
        auto pFrame = NewFrame();
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Untitled - Zolvane"));
        // SaveDocumentFile writes to the given path without a dialog and gives the document that
        // name, so the caption must change at once.
        QVERIFY(pFrame->SaveDocumentFile(FilePath("first.sim")));
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("first.sim - Zolvane"));
        QVERIFY(WriteRecord(FilePath("second.sim"), SimParameters{}));
        QVERIFY(pFrame->OpenDocumentFile(FilePath("second.sim")));
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("second.sim - Zolvane"));
        pFrame->OnFileNew();
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Untitled - Zolvane"));
    }

    // Save As through the dialog: the filter is offered and a name typed
    // without an extension gets ".sim".
    void saveAsAddsExtension_data()
    {
        // Each row gives the name typed into the dialog and the file name expected on disk and in
        // the caption.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no extension") << "run"
                                      << "run.sim";
        QTest::newRow(".sim") << "run.sim"
                              << "run.sim";
        // A name that already has a different extension keeps it; the default suffix is added only
        // to a name that has none.
        QTest::newRow("another extension") << "run.dat"
                                           << "run.dat";
    }

    void saveAsAddsExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        auto pFrame = NewFrame();
        QStringList astrFilters;
        QString strSuffix;
        ModalAnswer<QFileDialog> answer([&](QFileDialog* pDialog) {
            astrFilters = pDialog->nameFilters();
            strSuffix = pDialog->defaultSuffix();
            // Selecting a full path and accepting stands in for the user typing a name and
            // pressing Save.
            pDialog->selectFile(FilePath(typed));
            static_cast<QDialog*>(pDialog)->accept(); // public in QDialog, dispatched to the file dialog
        });
        pFrame->GetCommand(CommandId::FILE_SAVE_AS)->trigger();
        QVERIFY(answer.WasAnswered());
        QCOMPARE(astrFilters, QStringList({"Zolvane Files (*.sim)", "All Files (*)"}));
        QCOMPARE(strSuffix, QStringLiteral("sim"));
        // The file must exist under the expected name with 32 bytes; a file that was never written
        // reports size 0 and fails.
        QCOMPARE(QFileInfo(FilePath(saved)).size(), 32);
        QCOMPARE(pFrame->windowTitle(), saved + QStringLiteral(" - Zolvane"));
        // A successful Save As puts the file's path first in the recent-file list.
        QCOMPARE(pFrame->GetRecentFileList().GetPath(0), FilePath(saved));
    }

    // Once the document has a file, Save writes it without asking.
    void saveWritesTheDocumentsFile()
    {
        auto pFrame = NewFrame();
        QVERIFY(pFrame->SaveDocumentFile(FilePath("run.sim")));
        // The record is changed after the first save, so the value read back below can only be 77
        // if Save wrote the file again.
        pFrame->GetDocument()->GetParams()->nFoodRaiseSpeed = 77;
        // Any dialog that appears is rejected so the test cannot hang; WasAnswered then tells
        // whether one appeared at all.
        ModalAnswer<QDialog> anyDialog([](QDialog* pDialog) { pDialog->reject(); });
        pFrame->GetCommand(CommandId::FILE_SAVE)->trigger();
        QVERIFY(!anyDialog.WasAnswered());
        SimParameters saved;
        // The file is read back with RecordCodec, independently of the frame, and the read must
        // succeed before its field is checked.
        QVERIFY(RecordCodec::ReadFile(FilePath("run.sim").toStdString(), saved).Ok());
        QCOMPARE(saved.nFoodRaiseSpeed, 77);
    }

    void openThroughTheDialog()
    {
        auto pFrame = NewFrame();
        // The test traces two of these values into the view: 12 must appear in the
        // steps-per-second edit and 56 in the food-population edit.
        const SimParameters record{5, 300, 400, 510, 12, 34, 56, 1};
        QVERIFY(WriteRecord(FilePath("field.sim"), record));
        QStringList astrFilters;
        ModalAnswer<QFileDialog> answer([&](QFileDialog* pDialog) {
            astrFilters = pDialog->nameFilters();
            pDialog->selectFile(FilePath("field.sim"));
            static_cast<QDialog*>(pDialog)->accept(); // public in QDialog, dispatched to the file dialog
        });
        pFrame->GetCommand(CommandId::FILE_OPEN)->trigger();
        // processEvents lets work queued by the open, such as reloading the view, finish before
        // the record and edits are read.
        QCoreApplication::processEvents();
        QVERIFY(answer.WasAnswered());
        QCOMPARE(astrFilters, QStringList({"Zolvane Files (*.sim)", "All Files (*)"}));
        QCOMPARE(*pFrame->GetDocument()->GetParams(), record);
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("field.sim - Zolvane"));
        QCOMPARE(EditText(*pFrame, "IDC_STEPS_PER_SECOND"), QStringLiteral("12"));
        QCOMPARE(EditText(*pFrame, "IDC_FOOD_POPULATION"), QStringLiteral("56"));
    }

    // A file that cannot be opened is reported, naming it, and changes
    // nothing: record, caption, recent list and controls stay as they were.
    void openFailureChangesNothing_data()
    {
        // Three ways to fail: a path that does not exist, a folder whose name ends in ".sim", and
        // a file of only five bytes.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing.sim"
                                 << "missing";
        QTest::newRow("folder") << "folder.sim"
                                << "folder";
        QTest::newRow("length 5") << "short.sim"
                                  << "five bytes";
    }

    void openFailureChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        const QString strPath = FilePath(name);
        // Builds the failing input for each row; for "missing" nothing is created, so the path
        // does not exist.
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(strPath));
        } else if (kind == QLatin1String("five bytes")) {
            // Five bytes is far shorter than the 32-byte file that Save As writes in
            // saveAsAddsExtension.
            QVERIFY(WriteBytes(strPath, QByteArray(5, '\x7f')));
        }
        auto pFrame = NewFrame();
        SimParameters* pRecord = pFrame->GetDocument()->GetParams();
        // A value set by hand makes the record differ from a new document's, so a record reset or
        // partly overwritten by the failed open would show up in the comparison.
        pRecord->nHungryLevel = 430;
        const SimParameters before = *pRecord;

        // Catches the error message box so the test can read its text and title instead of
        // blocking on it.
        MessageBoxCatcher message;
        QVERIFY(!pFrame->OpenDocumentFile(strPath));
        QVERIFY(message.WasShown());
        // The message must contain the file's name, e.g. "short.sim"; on failure the actual text
        // is printed.
        QVERIFY2(message.Text().contains(name), qPrintable(message.Text()));
        QCOMPARE(message.Title(), QStringLiteral("Zolvane"));
        QCOMPARE(*pRecord, before);
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Untitled - Zolvane"));
        QCOMPARE(pFrame->GetRecentFileList().GetSize(), 0);
        // The edit still shows 25, the value a new document's record gives it, so the failed open
        // did not reload the controls.
        QCOMPARE(EditText(*pFrame, "IDC_ANIMAL_POPULATION"), QStringLiteral("25"));
    }

    void saveFailureIsReported()
    {
        auto pFrame = NewFrame();
        MessageBoxCatcher message;
        // A file inside a folder that does not exist cannot be created, so the save fails; the
        // checks below require a report naming the file and no change to caption or recent list.
        QVERIFY(!pFrame->SaveDocumentFile(FilePath("no-such-folder/run.sim")));
        QVERIFY(message.WasShown());
        QVERIFY2(message.Text().contains(QStringLiteral("run.sim")), qPrintable(message.Text()));
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Untitled - Zolvane"));
        QCOMPARE(pFrame->GetRecentFileList().GetSize(), 0);
    }

    // File New forgets the file but keeps the record as the user left it
    // (a slider released after opening), asks nothing, and reloads the
    // controls from the unchanged record.
    void fileNewKeepsTheRecord()
    {
        auto pFrame = NewFrame();
        QVERIFY(WriteRecord(FilePath("kept.sim"), SimParameters{3, 400, 500, 600, 7, 8, 9, 0}));
        QVERIFY(pFrame->OpenDocumentFile(FilePath("kept.sim")));
        QCoreApplication::processEvents();
        auto* pHungry = pFrame->GetView()->findChild<QSlider*>(QStringLiteral("IDC_HUNGRY_LEVEL"));
        // setValue alone does not emit sliderReleased; the emit is what makes the view copy the
        // slider into the record, as a user releasing it would.
        pHungry->setValue(70);
        emit pHungry->sliderReleased();
        const SimParameters changed = *pFrame->GetDocument()->GetParams();
        // The record stores ten times the slider position: slider 70 gives nHungryLevel 700.
        QCOMPARE(changed.nHungryLevel, 700);

        ModalAnswer<QDialog> anyDialog([](QDialog* pDialog) { pDialog->reject(); });
        // File New is triggered while the record differs from the opened file, and still no dialog
        // may appear.
        pFrame->GetCommand(CommandId::FILE_NEW)->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!anyDialog.WasAnswered());
        QCOMPARE(*pFrame->GetDocument()->GetParams(), changed);
        QCOMPARE(pFrame->GetDocument()->GetPathName(), QString());
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Untitled - Zolvane"));
        // The slider still reads 70 after the reload, because the record still holds 700.
        QCOMPARE(pHungry->value(), 70);
        // 7 comes from the file opened above and stays in the record, showing the controls were
        // reloaded from the unchanged record and not reset.
        QCOMPARE(EditText(*pFrame, "IDC_STEPS_PER_SECOND"), QStringLiteral("7"));
    }

    void exitClosesWithoutAsking()
    {
        auto pFrame = NewFrame();
        // Changing a field leaves the record different from a new document's, yet exiting must
        // still ask nothing.
        pFrame->GetDocument()->GetParams()->nFoodRaiseSpeed = 50;
        pFrame->show();
        QVERIFY(QTest::qWaitForWindowExposed(pFrame.get()));
        ModalAnswer<QDialog> anyDialog([](QDialog* pDialog) { pDialog->reject(); });
        pFrame->GetCommand(CommandId::APP_EXIT)->trigger();
        QVERIFY(!anyDialog.WasAnswered());
        // The frame must be hidden after the exit command while no dialog was answered.
        QVERIFY(!pFrame->isVisible());
    }

    void dragsAccepted_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<bool>("accepted");
        // A drag is accepted when it carries at least one local file, even after a remote one;
        // remote URLs alone, or plain text with no URLs, are refused.
        QTest::newRow("local file") << QList<QUrl>{QUrl::fromLocalFile("/tmp/x.sim")} << true;
        QTest::newRow("remote file") << QList<QUrl>{QUrl("https://example.org/x.sim")} << false;
        QTest::newRow("remote then local")
            << QList<QUrl>{QUrl("https://example.org/x.sim"), QUrl::fromLocalFile("/tmp/y.sim")} << true;
        QTest::newRow("no files") << QList<QUrl>{} << false;
    }

    void dragsAccepted()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(bool, accepted);
        auto pFrame = NewFrame();
        QMimeData data;
        if (urls.isEmpty()) {
            // With no URLs the data carries only text.
            data.setText(QStringLiteral("some text"));
        } else {
            data.setUrls(urls);
        }
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // A freshly built event starts out accepted, so it is ignored first and isAccepted then
        // reports only what the frame decided.
        enter.ignore();
        QCoreApplication::sendEvent(pFrame.get(), &enter);
        QCOMPARE(enter.isAccepted(), accepted);
        if (enter.isAccepted()) {
            QDragLeaveEvent leave; // ends the drag, as the window system would
            QCoreApplication::sendEvent(pFrame.get(), &leave);
        }
    }

    // A dropped ".sim" file opens as File Open does.
    void droppedFileOpens()
    {
        auto pFrame = NewFrame();
        // The test traces one value into the view: 15 must appear in the animal-population edit
        // after the drop.
        const SimParameters record{9, 110, 120, 130, 14, 15, 16, 0};
        QVERIFY(WriteRecord(FilePath("dropped.sim"), record));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(FilePath("dropped.sim"))});
        // A drop goes to the window that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pFrame.get(), &enter);
        QVERIFY(enter.isAccepted());
        // The drop is sent only after the frame accepted the enter event, as the comment above
        // requires.
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pFrame.get(), &drop);
        QVERIFY(drop.isAccepted());
        // processEvents lets the open started by the drop, and the reload of the controls, finish
        // before the checks.
        QCoreApplication::processEvents();
        QCOMPARE(*pFrame->GetDocument()->GetParams(), record);
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("dropped.sim - Zolvane"));
        QCOMPARE(pFrame->GetRecentFileList().GetPath(0), FilePath("dropped.sim"));
        // 15 comes from the dropped record, so the drop reloads the controls the same way a File
        // Open does.
        QCOMPARE(EditText(*pFrame, "IDC_ANIMAL_POPULATION"), QStringLiteral("15"));
    }
};

ZOLVANE_QTEST_MAIN(FrameTest)
#include "FrameTest.moc"
