/*
 * Builds the main frame's commands as actions from one table of ids, menu texts, prompts,
 * shortcuts, toolbar images and enabled states, and keeps them in a map keyed by command id. The
 * constructor creates one action per table row, adding each to the frame, and then the recent-file
 * actions, which are kept in the map but never added to the frame. Get looks an action up by id.
 * Adopt swaps in an action made elsewhere, applying the table's text to it when its id is in the
 * table and deleting the action it replaces.
 */
#include "FrameCommands.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>
#include <initializer_list>

#include "AppResources.h"

namespace {
// One row per command: its text, its keys and whether it can be triggered.
struct CommandText {
    const char* pszId;
    const char* pszMenuText; // as the menu shows it; empty for commands without a menu item
    const char* pszPrompt;   // status text, then "\n" and the tooltip; may be empty
    // The first key is the action's primary shortcut; an empty list leaves the action with none.
    std::initializer_list<QKeyCombination> keys;
    const char* pszImage; // toolbar image, or empty
    bool bEnabled;        // false: no handler anywhere, shown greyed
};

// clang-format off
const CommandText COMMANDS[] = {
    {CommandId::FILE_NEW, "&Neu\tStrg+N", "Erstellt ein neues Dokument.\nNeu",
     {Qt::CTRL | Qt::Key_N}, "file-new", true},
    {CommandId::FILE_OPEN, "Ö&ffnen...\tStrg+O", "Öffnet ein vorhandenes Dokument.\nÖffnen",
     {Qt::CTRL | Qt::Key_O}, "file-open", true},
    {CommandId::FILE_SAVE, "&Speichern\tStrg+S", "Speichert das aktive Dokument.\nSpeichern",
     {Qt::CTRL | Qt::Key_S}, "file-save", true},
    {CommandId::FILE_SAVE_AS, "Speichern &unter...",
     "Speichert das aktive Dokument unter einem neuem Namen.\nSpeichern unter", {}, "", true},
    {CommandId::FILE_EXPORT_POPULATION, "&Populationsdaten exportieren...",
     "Exportiert die Zahlen der Tiere und Futterpflanzen jedes Schritts des Laufs als CSV-Datei.\n"
     "Populationsdaten exportieren", {}, "", true},
    {CommandId::FILE_SAVE_PICTURE, "B&ild speichern...", "Speichert das Feld und das Diagramm als PNG-Bild.\nBild speichern",
     {}, "", true},
    {CommandId::FILE_EXPORT_RUN, "&Lauf exportieren...",
     "Exportiert das Protokoll des Laufs, das zolvane-sim genau wiederholt.\nLauf exportieren", {}, "", true},
    {CommandId::FILE_SAVE_STATE, "&Zustand speichern...",
     "Speichert den ganzen Zustand des Laufs, um ihn später fortzusetzen.\nZustand speichern", {}, "", true},
    {CommandId::FILE_OPEN_STATE, "Zus&tand öffnen...",
     "Öffnet einen gespeicherten Zustand eines Laufs und hält ihn bei seinem Schritt an.\nZustand öffnen", {}, "",
     true},
    {CommandId::APP_EXIT, "&Beenden", "Beendet die Anwendung und fordert zum Speichern der Dokumente auf.\nBeenden",
     {}, "", true},
    {CommandId::EDIT_UNDO, "&Rückgängig\tStrg+Z", "Macht den letzten Vorgang rückgängig.\nRückgängig",
     {Qt::CTRL | Qt::Key_Z, Qt::ALT | Qt::Key_Backspace}, "", false},
    {CommandId::EDIT_CUT, "&Ausschneiden\tStrg+X", "Überträgt die Auswahl in die Zwischenablage.\nAusschneiden",
     {Qt::CTRL | Qt::Key_X, Qt::SHIFT | Qt::Key_Delete}, "edit-cut", false},
    {CommandId::EDIT_COPY, "&Kopieren\tStrg+C", "Kopiert die Auswahl in die Zwischenablage.\nKopieren",
     {Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Insert}, "edit-copy", false},
    {CommandId::EDIT_PASTE, "&Einfügen\tStrg+V", "Fügt den Inhalt der Zwischenablage ein.\nEinfügen",
     {Qt::CTRL | Qt::Key_V, Qt::SHIFT | Qt::Key_Insert}, "edit-paste", false},
    // Print has a toolbar button but neither a menu item nor a string.
    {CommandId::FILE_PRINT, "", "", {}, "file-print", false},
    {CommandId::VIEW_TOOLBAR, "&Symbolleiste", "Blendet die Symbolleiste ein oder aus.\nSymbolleiste", {}, "", true},
    {CommandId::VIEW_STATUS_BAR, "Status&leiste", "Blendet die Statusleiste ein oder aus.\nStatusleiste", {}, "", true},
    {CommandId::SIMULATION_PAUSE, "&Anhalten\tF5", "Hält die Simulation an oder setzt sie fort.\nAnhalten",
     {QKeyCombination(Qt::Key_F5)}, "", true},
    {CommandId::SIMULATION_STEP, "&Einzelschritt\tF10", "Führt einen einzelnen Simulationsschritt aus.\nEinzelschritt",
     {QKeyCombination(Qt::Key_F10)}, "", true},
    {CommandId::SIMULATION_GO_TO_STEP, "&Gehe zu Schritt...\tStrg+G",
     "Bringt den Lauf in den Zustand nach einem seiner Schritte zurück und hält ihn dort an.\nGehe zu Schritt",
     {Qt::CTRL | Qt::Key_G}, "", true},
    {CommandId::APP_ABOUT, "&Info über Zolvane...",
     "Zeigt Programm-, Versions- und Copyrightinformationen an.\nInfo", {}, "app-about", true},
    // Pane switching: the window has a single pane, so there is nothing to
    // switch to and the commands stay disabled, as with no splitter.
    {CommandId::NEXT_PANE, "", "Wechselt zum nächsten Fensterbereich.\nNächster Bereich",
     {QKeyCombination(Qt::Key_F6)}, "", false},
    {CommandId::PREV_PANE, "", "Wechselt zum vorherigen Fensterbereich.\nVorheriger Bereich",
     {Qt::SHIFT | Qt::Key_F6}, "", false},
};
// clang-format on

constexpr char MRU_FILE_PROMPT[] = "Öffnet das Dokument.";

// Splits the prompt at its first newline: "Erstellt ein neues Dokument.\nNeu" gives the status tip
// "Erstellt ein neues Dokument." and the tooltip "Neu". An empty prompt leaves both empty.
void ApplyText(QAction* pAction, const CommandText& command)
{
    const QString strPrompt = QString::fromUtf8(command.pszPrompt);
    const QString strStatus = strPrompt.section(QLatin1Char('\n'), 0, 0);
    const QString strTip = strPrompt.section(QLatin1Char('\n'), 1);
    pAction->setObjectName(QString::fromLatin1(command.pszId));
    // A command without a menu item still needs a name for screen readers.
    pAction->setText(*command.pszMenuText ? QString::fromUtf8(command.pszMenuText) : strTip);
    pAction->setStatusTip(strStatus);
    pAction->setToolTip(strTip);
    QList<QKeySequence> aKeys;
    // Every key of the row becomes a shortcut in table order, so Ctrl+Z stays primary and
    // Alt+Backspace is the alternate.
    for (QKeyCombination key : command.keys) {
        aKeys.append(QKeySequence(key));
    }
    pAction->setShortcuts(aKeys);
    if (*command.pszImage) {
        pAction->setIcon(AppResources::ToolbarIcon(QString::fromLatin1(command.pszImage)));
    }
    // Disabled rows stay greyed because the enabled state comes from the table, not from a handler
    // lookup.
    pAction->setEnabled(command.bEnabled);
}

// Returns null for an id that is not in the table, such as a recent-file id.
const CommandText* FindCommand(const QString& strId)
{
    for (const CommandText& command : COMMANDS) {
        if (strId == QLatin1String(command.pszId)) {
            return &command;
        }
    }
    return nullptr;
}
} // namespace

// Each action is parented to the frame, which owns it from then on. Adding it to the frame lets
// its shortcuts work even when no menu or toolbar shows it.
FrameCommands::FrameCommands(QWidget* pFrame)
{
    for (const CommandText& command : COMMANDS) {
        auto* pAction = new QAction(pFrame);
        ApplyText(pAction, command);
        pFrame->addAction(pAction);
        m_actions.insert(pAction->objectName(), pAction);
    }
    // Recent-file actions get only an id and a status tip. Their text is left unset, and they are
    // not added to the frame.
    for (int i = 0; i < MRU_FILE_COUNT; ++i) {
        auto* pAction = new QAction(pFrame);
        pAction->setObjectName(MruFileId(i));
        pAction->setStatusTip(QString::fromUtf8(MRU_FILE_PROMPT));
        m_actions.insert(pAction->objectName(), pAction);
    }
}

// Returns null when no action has that id.
QAction* FrameCommands::Get(const QString& strId) const { return m_actions.value(strId); }

// The adopted action takes over the slot of the action that had this id. Its text, keys, icon and
// enabled state are replaced by the table's only when the id has a row there.
void FrameCommands::Adopt(const QString& strId, QAction* pAction)
{
    if (const CommandText* pCommand = FindCommand(strId)) {
        ApplyText(pAction, *pCommand);
    }
    // The earlier action is deleted only if it is a different object, so adopting the same action
    // again keeps it alive.
    if (QAction* pOld = m_actions.value(strId); pOld && pOld != pAction) {
        delete pOld;
    }
    m_actions.insert(strId, pAction);
}

// The numbering starts at 1: index 0 gives "ID_FILE_MRU_FILE1".
QString FrameCommands::MruFileId(int nIndex) { return QStringLiteral("ID_FILE_MRU_FILE%1").arg(nIndex + 1); }
