#pragma once
#include <QHash>
#include <QString>

class QAction;
class QWidget;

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

    QAction* Get(const QString& strId) const; // null for an unknown id

    // Gives an action made elsewhere (a toolbar's own toggle) the texts,
    // keys and id of the command strId, and makes it the one for that id.
    void Adopt(const QString& strId, QAction* pAction);

    static QString MruFileId(int nIndex); // "ID_FILE_MRU_FILE1" ...

private:
    QHash<QString, QAction*> m_actions;
};
