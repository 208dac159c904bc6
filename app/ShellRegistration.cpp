/*
 * Writes the per-user desktop registration for the document type, and the empty templates, each
 * file only when it is missing or differs. FilesToWrite builds the paths and contents from the
 * built-in resources, with DesktopEntry splicing this executable into the Exec line.
 * RegisterShellFileTypes then filters those files by MayRegister and by the remembered list of
 * templates, writes them through WriteIfChanged, and hands the paths written to RefreshCaches.
 * MayRegister reads the first desktop entry on the data search path. It uses ProgramOfEntry, which
 * undoes the escapes that QuoteExecArgument adds, to decide who owns the type.
 */
#include "ShellRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <string_view>

#include "AppNames.h"
#include "AppResources.h"
#include "AtomicFile.h"

namespace {
constexpr char APP_ICON[] = "zolvane";
constexpr char DOC_ICON[] = "application-x-zolvane";
constexpr char TEMPLATE_NAME[] = "Zolvane.sim";
constexpr char ENTRY_NAME[] = "zolvane.desktop";
// The templates once made, so that one the user removed is not made again.
constexpr char TEMPLATES_MADE_KEY[] = "Shell/TemplatesMade";
constexpr int CACHE_TOOL_TIMEOUT_MS = 10000;

// An empty result marks a resource that could not be opened; FilesToWrite leaves such files out.
QByteArray ReadResource(const QString& strName)
{
    AppResources::Init();
    QFile file(QStringLiteral(":/zolvane/") + strName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString FromEnvironment(const char* pszName) { return QString::fromLocal8Bit(qgetenv(pszName)); }

// Desktop entries take an argument with spaces or shell characters only
// in double quotes, with the four characters that stay special escaped.
QString QuoteExecArgument(const QString& strArgument)
{
    // An argument made only of these characters needs no quotes, and only its percent signs are
    // doubled: "/opt/a%b" becomes "/opt/a%%b".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+,:@=%-]+$"));
    QString strQuoted = strArgument;
    strQuoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    if (plain.match(strArgument).hasMatch()) {
        return strQuoted;
    }
    // Worked through, /home/a b/x$y first gets \$ for $, then the backslash is doubled for the
    // string level, and the result is quoted: "/home/a b/x\\$y".
    static const QRegularExpression special(QStringLiteral("([\"`$\\\\])"));
    strQuoted.replace(special, QStringLiteral("\\\\1"));
    // The whole value is also a desktop-entry string, where a backslash is
    // itself written twice.
    strQuoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return QLatin1Char('"') + strQuoted + QLatin1Char('"');
}

// A desktop-entry string value with its escapes \s, \n, \t, \r and \\ undone.
QString UnescapeEntryValue(const QString& strValue)
{
    QString strPlain;
    for (qsizetype i = 0; i < strValue.size(); ++i) {
        const QChar c = strValue.at(i);
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == strValue.size()) {
            strPlain += c;
            continue;
        }
        const QChar next = strValue.at(++i);
        switch (next.unicode()) {
        case 's':
            strPlain += QLatin1Char(' ');
            break;
        case 'n':
            strPlain += QLatin1Char('\n');
            break;
        case 't':
            strPlain += QLatin1Char('\t');
            break;
        case 'r':
            strPlain += QLatin1Char('\r');
            break;
        // Any other escaped character stands for itself, so a doubled backslash gives one.
        default:
            strPlain += next;
            break;
        }
    }
    return strPlain;
}

// The first argument of an Exec command: up to the first space, or in
// double quotes with a backslash taking the next character as it is; "%%"
// stands for "%". The reverse of QuoteExecArgument.
QString FirstExecArgument(const QString& strCommand)
{
    const QString strTrimmed = strCommand.trimmed();
    QString strArgument;
    if (!strTrimmed.startsWith(QLatin1Char('"'))) {
        // An unquoted command ends its program at the first space; an empty command gives an empty
        // argument.
        strArgument = strTrimmed.section(QLatin1Char(' '), 0, 0);
    } else {
        // Reading stops at the first unescaped quote. A missing closing quote takes the rest of
        // the string. After UnescapeEntryValue, "/a b/x\$y" %f gives /a b/x$y.
        for (qsizetype i = 1; i < strTrimmed.size() && strTrimmed.at(i) != QLatin1Char('"'); ++i) {
            if (strTrimmed.at(i) == QLatin1Char('\\') && i + 1 < strTrimmed.size()) {
                ++i;
            }
            strArgument += strTrimmed.at(i);
        }
    }
    // Undone after the quotes are read, so the quoted and the plain form both turn %% into a
    // single %.
    strArgument.replace(QLatin1String("%%"), QLatin1String("%"));
    return strArgument;
}

// "$HOME/Vorlagen" from a line XDG_TEMPLATES_DIR="$HOME/Vorlagen" of
// user-dirs.dirs; that file allows only $HOME as a variable.
QString TemplatesFromUserDirs()
{
    QString strConfigHome = FromEnvironment("XDG_CONFIG_HOME");
    if (strConfigHome.isEmpty()) {
        strConfigHome = QDir::homePath() + QStringLiteral("/.config");
    }
    QFile file(strConfigHome + QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return QString();
    }
    // Only a double-quoted value matches; the first matching line decides, and a file without one
    // gives no folder.
    static const QRegularExpression line(QStringLiteral("^\\s*XDG_TEMPLATES_DIR\\s*=\\s*\"(.*)\"\\s*$"));
    while (!file.atEnd()) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(file.readLine()));
        if (match.hasMatch()) {
            QString strFolder = match.captured(1);
            strFolder.replace(QStringLiteral("$HOME"), QDir::homePath());
            // A templates folder set to the home folder itself means "none".
            return QDir(strFolder) == QDir::home() ? QString() : strFolder;
        }
    }
    return QString();
}

void RunIfPresent(const QString& strTool, const QStringList& astrArguments)
{
    const QString strProgram = QStandardPaths::findExecutable(strTool);
    if (strProgram.isEmpty()) {
        return;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(strProgram, astrArguments);
    process.waitForFinished(CACHE_TOOL_TIMEOUT_MS);
}
} // namespace

ShellRegistration::ShellRegistration(QString strExecutable) : m_strExecutable(std::move(strExecutable)) {}

QString ShellRegistration::DataHome()
{
    const QString strDataHome = FromEnvironment("XDG_DATA_HOME");
    return strDataHome.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : strDataHome;
}

QString ShellRegistration::TemplatesFolder()
{
    const QString strFolder = FromEnvironment("XDG_TEMPLATES_DIR");
    // The environment variable comes before user-dirs.dirs; empty from both means no templates
    // folder.
    return strFolder.isEmpty() ? TemplatesFromUserDirs() : strFolder;
}

QString ShellRegistration::DesktopEntry() const
{
    QString strEntry = QString::fromUtf8(ReadResource(QStringLiteral("zolvane.desktop")));
    // Only the first line beginning with Exec= is replaced, and an entry without one is returned
    // unchanged. For /opt/z/zolvane the line becomes Exec=/opt/z/zolvane %f.
    static const QRegularExpression exec(QStringLiteral("^Exec=.*$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = exec.match(strEntry);
    if (match.hasMatch()) {
        // Spliced in by position: the quoted path may hold backslashes,
        // which a regular-expression replacement would read as references.
        strEntry.replace(match.capturedStart(), match.capturedLength(),
                         QStringLiteral("Exec=") + QuoteExecArgument(m_strExecutable) + QStringLiteral(" %f"));
    }
    return strEntry;
}

QList<ShellRegistration::FileToWrite> ShellRegistration::FilesToWrite() const
{
    const QString strData = DataHome();
    QList<FileToWrite> aFiles;
    // A resource that cannot be read is left out rather than written empty.
    auto addResource = [&aFiles](const QString& strPath, const QByteArray& content) {
        if (!content.isEmpty()) {
            aFiles.append({strPath, content});
        }
    };
    addResource(strData + QStringLiteral("/applications/") + ENTRY_NAME, DesktopEntry().toUtf8());
    addResource(strData + QStringLiteral("/mime/packages/zolvane.xml"),
                ReadResource(QStringLiteral("zolvane-mime.xml")));
    // Each size gives two files under the hicolor folder of that size. For 48, the resource
    // icons/zolvane-48.png goes to icons/hicolor/48x48/apps/zolvane.png.
    for (int nSize : AppResources::ICON_SIZES) {
        const QString strTheme = strData + QStringLiteral("/icons/hicolor/%1x%1/").arg(nSize);
        const QString strSuffix = QStringLiteral("-%1.png").arg(nSize);
        addResource(strTheme + QStringLiteral("apps/") + APP_ICON + QStringLiteral(".png"),
                    ReadResource(QStringLiteral("icons/") + APP_ICON + strSuffix));
        addResource(strTheme + QStringLiteral("mimetypes/") + DOC_ICON + QStringLiteral(".png"),
                    ReadResource(QStringLiteral("icons/") + DOC_ICON + strSuffix));
    }
    // KDE's "Create New" menu: a link entry beside the empty document.
    const QString strKdeTemplates = strData + QStringLiteral("/templates/");
    const QString strLink = QStringLiteral("[Desktop Entry]\nType=Link\nName=%1\nURL=.source/%2\nIcon=%3\n")
                                .arg(AppNames::FILE_TYPE_NAME, TEMPLATE_NAME, DOC_ICON);
    aFiles.append({strKdeTemplates + QStringLiteral("zolvane.desktop"), strLink.toUtf8(), Part::Template});
    // The template document is empty; the link's URL=.source/Zolvane.sim points at it, relative to
    // the KDE templates folder.
    aFiles.append({strKdeTemplates + QStringLiteral(".source/") + TEMPLATE_NAME, QByteArray(), Part::Template});
    // Other file managers offer whatever lies in the templates folder.
    const QString strTemplates = TemplatesFolder();
    if (!strTemplates.isEmpty()) {
        // The last field is bKeepExisting: a file already lying in the user's templates folder is
        // left as it is, whatever it holds.
        aFiles.append({strTemplates + QLatin1Char('/') + TEMPLATE_NAME, QByteArray(), Part::Template, true});
    }
    return aFiles;
}

bool ShellRegistration::WriteIfChanged(const FileToWrite& file)
{
    QFile existing(file.strPath);
    // Returns true only when the file was written. False covers both "already in place" and a
    // failed write, so neither counts as a change.
    if (existing.exists() && file.bKeepExisting) {
        return false;
    }
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == file.content) {
        return false;
    }
    existing.close();
    // Missing parent folders are made first; the write then replaces the file whole through
    // AtomicFile.
    if (!QDir().mkpath(QFileInfo(file.strPath).absolutePath())) {
        return false;
    }
    return AtomicFile::WriteWhole(
               QFile::encodeName(file.strPath).toStdString(),
               std::string_view(file.content.constData(), static_cast<std::size_t>(file.content.size())))
        .Ok();
}

void ShellRegistration::RefreshCaches(const QStringList& astrWritten)
{
    const QString strData = DataHome();
    // A prefix match on the paths written decides which cache tool runs; icons and templates start
    // none.
    auto anyUnder = [&](const QString& strFolder) {
        return std::any_of(astrWritten.begin(), astrWritten.end(),
                           [&](const QString& strPath) { return strPath.startsWith(strFolder); });
    };
    if (anyUnder(strData + QStringLiteral("/mime/"))) {
        RunIfPresent(QStringLiteral("update-mime-database"), {strData + QStringLiteral("/mime")});
    }
    if (anyUnder(strData + QStringLiteral("/applications/"))) {
        RunIfPresent(QStringLiteral("update-desktop-database"), {strData + QStringLiteral("/applications")});
    }
}

QStringList ShellRegistration::RegisterShellFileTypes()
{
    // Decided once before the loop, so files written during the loop do not change who owns the
    // type.
    const bool bMayRegister = MayRegister();
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, AppNames::ORGANIZATION, AppNames::APPLICATION);
    QStringList astrTemplatesMade = settings.value(QLatin1String(TEMPLATES_MADE_KEY)).toStringList();
    const qsizetype nMadeBefore = astrTemplatesMade.size();
    QStringList astrWritten;
    for (const FileToWrite& file : FilesToWrite()) {
        if (file.part == Part::Registration && !bMayRegister) {
            continue;
        }
        const bool bTemplate = file.part == Part::Template;
        if (bTemplate && astrTemplatesMade.contains(file.strPath) && !QFileInfo::exists(file.strPath)) {
            continue; // the user removed it
        }
        if (WriteIfChanged(file)) {
            astrWritten.append(file.strPath);
        }
        // A template is remembered once it exists, whether written now or already there, so a
        // later removal by the user is respected.
        if (bTemplate && !astrTemplatesMade.contains(file.strPath) && QFileInfo::exists(file.strPath)) {
            astrTemplatesMade.append(file.strPath);
        }
    }
    // The settings are written back only when the list grew.
    if (astrTemplatesMade.size() != nMadeBefore) {
        settings.setValue(QLatin1String(TEMPLATES_MADE_KEY), astrTemplatesMade);
    }
    RefreshCaches(astrWritten);
    return astrWritten;
}

QStringList ShellRegistration::DataDirs()
{
    QString strDirs = FromEnvironment("XDG_DATA_DIRS");
    if (strDirs.isEmpty()) {
        strDirs = QStringLiteral("/usr/local/share:/usr/share");
    }
    // Empty parts, as from a doubled or trailing colon, are dropped.
    return strDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

bool ShellRegistration::IsInstalledProgram(const QString& strProgram)
{
    // The entry is looked for in ../share/applications beside the program's folder:
    // /usr/bin/zolvane needs /usr/share/applications/zolvane.desktop.
    const QDir folder = QFileInfo(strProgram).absoluteDir();
    return QFileInfo::exists(folder.filePath(QStringLiteral("../share/applications/") + ENTRY_NAME));
}

QString ShellRegistration::ProgramOfEntry(const QString& strEntry)
{
    static const QRegularExpression exec(QStringLiteral("^Exec=(.*)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = exec.match(strEntry);
    if (!match.hasMatch()) {
        return QString();
    }
    const QString strProgram = FirstExecArgument(UnescapeEntryValue(match.captured(1)));
    // An empty or absolute program is returned as it stands; a bare name is looked up on PATH,
    // giving empty when it is not found.
    if (strProgram.isEmpty() || QFileInfo(strProgram).isAbsolute()) {
        return strProgram;
    }
    return QStandardPaths::findExecutable(strProgram);
}

// The entry the desktop uses is the first zolvane.desktop on its search
// path; whoever's program that names owns the type, unless the program is gone.
bool ShellRegistration::MayRegister() const
{
    // The user's data folder is searched first, then the system folders; only the first folder
    // holding a readable entry decides.
    QStringList astrFolders{DataHome()};
    astrFolders += DataDirs();
    for (const QString& strFolder : astrFolders) {
        QFile entry(strFolder + QStringLiteral("/applications/") + ENTRY_NAME);
        if (!entry.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QFileInfo owner(ProgramOfEntry(QString::fromUtf8(entry.readAll())));
        if (!owner.isFile() || !owner.isExecutable()) {
            return true; // nothing left to start: repaired
        }
        const bool bUsersEntry = strFolder == DataHome();
        if (owner.canonicalFilePath() == QFileInfo(m_strExecutable).canonicalFilePath()) {
            return bUsersEntry; // an installed entry of this very program needs no copy
        }
        // A user's entry for another existing program is taken over only when this program is
        // installed and that one is not; a system entry of another program is never replaced.
        return bUsersEntry && IsInstalledProgram(m_strExecutable) && !IsInstalledProgram(owner.filePath());
    }
    // No readable entry in any folder: the type is free to register.
    return true;
}
