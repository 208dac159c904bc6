#pragma once
#include <QDialog>

// The about box: the program's icon, its name and "OK". Enter presses the
// default button "OK"; Escape closes the box as well.
class CAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit CAboutBox(QWidget* pParent = nullptr);
};
