#pragma once
#include <QApplication>
#include <memory>

class CMainFrame;

// The application: names the program for its settings, registers the
// ".sim" type with the desktop, reads the command line "zolvane [FILE]",
// and creates and shows the main window with a new document or the file.
class CvivarixApp : public QApplication {
    Q_OBJECT

public:
    CvivarixApp(int& argc, char** argv);
    ~CvivarixApp() override;

    // Start-up: reads the command line, carries it out, and then registers
    // the document type. False when the program is to end at once because
    // the file named on the command line could not be opened (the user has
    // been told).
    bool InitInstance();
    // Creates and shows the main window with a new document (strFile empty)
    // or with that file; false, and no window, when the file cannot be opened.
    bool ProcessShellCommand(const QString& strFile);

    CMainFrame* GetMainFrame() const;

private:
    QString ParseCommandLine();
    void ReportStartupError(const QString& strMessage);

    std::unique_ptr<CMainFrame> m_pMainFrame;
};
