#pragma once
#include <QHash>
#include <QString>

class QAction;
class QWidget;

// The ids of the frame's commands, shared by the command table and the
// frame that wires them; each is also its action's object name.
namespace CommandId {
inline constexpr char FILE_NEW[] = "ID_FILE_NEW";
inline constexpr char FILE_OPEN[] = "ID_FILE_OPEN";
inline constexpr char FILE_SAVE[] = "ID_FILE_SAVE";
inline constexpr char FILE_SAVE_AS[] = "ID_FILE_SAVE_AS";
inline constexpr char FILE_EXPORT_POPULATION[] = "ID_FILE_EXPORT_POPULATION";
inline constexpr char FILE_SAVE_PICTURE[] = "ID_FILE_SAVE_PICTURE";
inline constexpr char FILE_EXPORT_RUN[] = "ID_FILE_EXPORT_RUN";
inline constexpr char FILE_SAVE_STATE[] = "ID_FILE_SAVE_STATE";
inline constexpr char FILE_OPEN_STATE[] = "ID_FILE_OPEN_STATE";
inline constexpr char APP_EXIT[] = "ID_APP_EXIT";
inline constexpr char EDIT_UNDO[] = "ID_EDIT_UNDO";
inline constexpr char EDIT_CUT[] = "ID_EDIT_CUT";
inline constexpr char EDIT_COPY[] = "ID_EDIT_COPY";
inline constexpr char EDIT_PASTE[] = "ID_EDIT_PASTE";
inline constexpr char FILE_PRINT[] = "ID_FILE_PRINT";
inline constexpr char VIEW_TOOLBAR[] = "ID_VIEW_TOOLBAR";
inline constexpr char VIEW_STATUS_BAR[] = "ID_VIEW_STATUS_BAR";
inline constexpr char SIMULATION_PAUSE[] = "ID_SIMULATION_PAUSE";
inline constexpr char SIMULATION_STEP[] = "ID_SIMULATION_STEP";
inline constexpr char SIMULATION_GO_TO_STEP[] = "ID_SIMULATION_GO_TO_STEP";
inline constexpr char APP_ABOUT[] = "ID_APP_ABOUT";
inline constexpr char NEXT_PANE[] = "ID_NEXT_PANE";
inline constexpr char PREV_PANE[] = "ID_PREV_PANE";
} // namespace CommandId

// The frame's commands as actions, one per command id, each carrying what
// the menu, the accelerator table, the string table and the toolbar bitmap
// give that command: its menu text (with the keys after a tab, shown as
// they stand), its keys, its status text and tooltip, its button image,
// and whether it can be used at all. The id is the action's object name.
class FrameCommands {
public:
    static constexpr int MRU_FILE_COUNT = 4;

    // Creates every action as a child of pFrame and adds it to pFrame, so
    // that its keys work anywhere in the window, menu or no menu.
    explicit FrameCommands(QWidget* pFrame);

    QAction* Get(const QString& strId) const; // a CommandId, or a MruFileId; null for any other

    // Gives an action made elsewhere (a toolbar's own toggle) the texts,
    // keys and id of the command strId, and makes it the one for that id.
    void Adopt(const QString& strId, QAction* pAction);

    static QString MruFileId(int nIndex); // "ID_FILE_MRU_FILE1" ...

private:
    QHash<QString, QAction*> m_actions;
};
