#include "CvivarixApp.h"

#include <QCommandLineParser>
#include <QMessageBox>
#include <cstdlib>

#include "AppNames.h"
#include "AppResources.h"
#include "CMainFrame.h"
#include "RunCommands.h"
#include "ConsoleMessage.h"
#include "ShellRegistration.h"

CvivarixApp::CvivarixApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setOrganizationName(AppNames::ORGANIZATION);
    setApplicationName(AppNames::APPLICATION);
    setApplicationDisplayName(AppNames::TITLE);
    setApplicationVersion(AppNames::VERSION);
    setDesktopFileName(QStringLiteral("zolvane"));
    setWindowIcon(AppResources::AppIcon());
}

// The frame and its view go before the application object's own teardown.
CvivarixApp::~CvivarixApp() = default;

CMainFrame* CvivarixApp::GetMainFrame() const { return m_pMainFrame.get(); }

QString CvivarixApp::ParseCommandLine()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Zolvane, a life simulation of food plants and animals."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A .sim file to open."),
                                 QStringLiteral("[FILE]"));
    // Unknown options, --help and --version end the program here. The
    // parser's own error line would name the program by its title.
    if (!parser.parse(arguments())) {
        ConsoleMessage::Print(arguments().value(0), parser.errorText());
        std::exit(EXIT_FAILURE);
    }
    parser.process(arguments());
    const QStringList astrFiles = parser.positionalArguments();
    return astrFiles.isEmpty() ? QString() : astrFiles.constFirst();
}

bool CvivarixApp::InitInstance()
{
    // The command line comes first, and the registration only once the
    // program has started: --help, --version, a bad option or a file that
    // cannot be opened leave nothing behind in the user's folders.
    if (!ProcessShellCommand(ParseCommandLine()))
        return false;
    // Failures to register are ignored: the program works without it.
    ShellRegistration(applicationFilePath()).RegisterShellFileTypes();
    return true;
}

bool CvivarixApp::ProcessShellCommand(const QString& strFile)
{
    m_pMainFrame = std::make_unique<CMainFrame>();
    if (strFile.isEmpty()) {
        m_pMainFrame->OnFileNew();
    } else {
        QString strError;
        if (!m_pMainFrame->OpenDocument(strFile, &strError)) {
            ReportStartupError(strError);
            m_pMainFrame.reset();
            return false;
        }
    }
    m_pMainFrame->show();
    // Asked once the window is there; where no one can answer (the
    // offscreen platform of scripts and tests) a left-behind run stays.
    const QString strPlatform = platformName();
    if (strPlatform != QLatin1String("offscreen") && strPlatform != QLatin1String("minimal"))
        QMetaObject::invokeMethod(
            m_pMainFrame.get(), [this] { m_pMainFrame->GetRunCommands().OfferLeftBehindRun(); }, Qt::QueuedConnection);
    return true;
}

void CvivarixApp::ReportStartupError(const QString& strMessage)
{
    ConsoleMessage::Print(arguments().value(0), strMessage);
    // Where no one can see a window (the offscreen platform of scripts and
    // tests), a modal box would wait for ever; the message above suffices.
    const QString strPlatform = platformName();
    if (strPlatform != QLatin1String("offscreen") && strPlatform != QLatin1String("minimal")) {
        QMessageBox::warning(nullptr, AppNames::TITLE, strMessage);
    }
}
