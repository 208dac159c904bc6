#include "CvivarixDoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <span>
#include <sys/stat.h>

#include "AppNames.h"
#include "RecordCodec.h"

namespace {

QString Sentence(const QString& verb, const QString& path, const QString& why)
{
    return QStringLiteral("Cannot %1 \"%2\": %3").arg(verb, QDir::toNativeSeparators(path), why);
}

QString WithFullStop(QString text)
{
    if (!text.endsWith(u'.'))
        text += u'.';
    return text;
}

void SetError(QString* pError, const QString& text)
{
    if (pError)
        *pError = text;
}

// What lies at a path, as far as reading and writing the record cares.
enum class Target {
    Ordinary,   // a regular file, a folder, or nothing yet
    CharDevice, // /dev/null, /dev/full, a terminal: written in place
    Other,      // a pipe or socket would block or fail, a block device must not be written
};

Target TargetAt(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return Target::Ordinary;
    if (S_ISCHR(info.st_mode))
        return Target::CharDevice;
    if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))
        return Target::Ordinary;
    return Target::Other;
}

constexpr char NOT_A_FILE[] = "it is not a regular file.";

// A write cut short is tried again for the rest, so that the system's own
// reason (a full disk, a size limit) comes to light.
bool WriteAll(QFileDevice& file, const QByteArray& data, QString* pWhy)
{
    qsizetype nDone = 0;
    while (nDone < data.size()) {
        const qint64 nWritten = file.write(data.constData() + nDone, data.size() - nDone);
        if (nWritten <= 0) {
            *pWhy = file.error() != QFileDevice::NoError
                        ? file.errorString()
                        : QStringLiteral("only %1 of %2 bytes could be written").arg(nDone).arg(data.size());
            return false;
        }
        nDone += static_cast<qsizetype>(nWritten);
    }
    return true;
}

// The old file is replaced only once the new one is whole. The writes go
// unbuffered so that a full disk fails the write itself: a buffered write
// would fail only in commit's final flush, which Qt does not check, and the
// empty temporary file would then replace the old one.
bool WriteThroughTemporaryFile(const QString& path, const QByteArray& data, QString* pWhy)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *pWhy = file.errorString();
        return false;
    }
    if (!WriteAll(file, data, pWhy)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *pWhy = file.errorString();
        return false;
    }
    return true;
}

// A device has no old contents to keep, and a temporary file beside it would
// replace the device node itself.
bool WriteInPlace(const QString& path, const QByteArray& data, QString* pWhy)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *pWhy = file.errorString();
        return false;
    }
    return WriteAll(file, data, pWhy);
}

} // namespace

CvivarixDoc::CvivarixDoc() = default;

// The simulation deletes what is left of the population.
CvivarixDoc::~CvivarixDoc() = default;

bool CvivarixDoc::OnNewDocument()
{
    SetPathName(QString());
    return true;
}

bool CvivarixDoc::OnOpenDocument(const QString& path, QString* pError)
{
    QFile file(path);
    if (QFileInfo(path).isDir()) {
        SetError(pError, Sentence(QStringLiteral("open"), path, QStringLiteral("it is a folder.")));
        return false;
    }
    if (const std::string refusal = RecordCodec::RefusalToRead(QFile::encodeName(path).toStdString());
        !refusal.empty()) {
        SetError(pError, QString::fromStdString(refusal));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(pError, Sentence(QStringLiteral("open"), path, WithFullStop(file.errorString())));
        return false;
    }
    const QByteArray bytes = file.read(RecordCodec::RECORD_SIZE);
    if (file.error() != QFileDevice::NoError) {
        SetError(pError, Sentence(QStringLiteral("read"), path, WithFullStop(file.errorString())));
        return false;
    }

    const DecodeResult result = RecordCodec::Decode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())),
        m_simulation.Record());
    if (!result.Ok()) {
        SetError(pError, Sentence(QStringLiteral("open"), path, QString::fromStdString(result.strError)));
        return false;
    }

    SetPathName(path);
    emit RecordLoaded();
    return true;
}

bool CvivarixDoc::OnSaveDocument(const QString& path, QString* pError)
{
    const auto bytes = RecordCodec::Encode(m_simulation.Record());
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QString why;
    bool bSaved = false;
    switch (TargetAt(path)) {
    case Target::Ordinary:
        bSaved = WriteThroughTemporaryFile(path, data, &why);
        break;
    case Target::CharDevice:
        bSaved = WriteInPlace(path, data, &why);
        break;
    case Target::Other:
        why = QString::fromLatin1(NOT_A_FILE);
        break;
    }
    if (!bSaved) {
        SetError(pError, Sentence(QStringLiteral("save"), path, WithFullStop(why)));
        return false;
    }
    SetPathName(path);
    return true;
}

QString CvivarixDoc::GetPathName() const { return m_strPathName; }

QString CvivarixDoc::GetTitle() const
{
    return m_strPathName.isEmpty() ? QString::fromUtf8(AppNames::UNTITLED) : QFileInfo(m_strPathName).fileName();
}

void CvivarixDoc::SetPathName(const QString& path)
{
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (absolute == m_strPathName)
        return;
    m_strPathName = absolute;
    emit PathChanged();
}
