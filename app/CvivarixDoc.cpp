/*
 * Reads and writes the document's parameter record in files, and keeps the document's absolute
 * path. Opening checks the path and reads at most one record's bytes. It decodes them into a
 * scratch record, and only on success decodes them again into the run's record, through the record
 * writer when one is set. It then sets the path and sends RecordLoaded. Saving encodes the record
 * and writes it whole through AtomicFile. Each failure returns false and fills the optional error
 * text.
 */
#include "CvivarixDoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <span>
#include <string_view>

#include "AppNames.h"
#include "AtomicFile.h"
#include "RecordCodec.h"

namespace {

// Builds the error sentence, e.g. verb "open" and why "it is a folder." give: Cannot open
// "<path>": it is a folder.
QString Sentence(const QString& verb, const QString& path, const QString& why)
{
    return QStringLiteral("Cannot %1 \"%2\": %3").arg(verb, QDir::toNativeSeparators(path), why);
}

// Adds a full stop only when it is missing, so error strings that already end in one do not get
// two.
QString WithFullStop(QString text)
{
    if (!text.endsWith(u'.'))
        text += u'.';
    return text;
}

// Callers may pass a null pError; they then see only the false result.
void SetError(QString* pError, const QString& text)
{
    if (pError)
        *pError = text;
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
    // read stops at RECORD_SIZE, so any bytes past one record are never looked at.
    const QByteArray bytes = file.read(RecordCodec::RECORD_SIZE);
    if (file.error() != QFileDevice::NoError) {
        SetError(pError, Sentence(QStringLiteral("read"), path, WithFullStop(file.errorString())));
        return false;
    }

    // Whether the bytes fit is theirs alone to say; the fields they hold go
    // into the record when the writer writes.
    const auto decode = [bytes](SimParameters& record) {
        return RecordCodec::Decode(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())),
            record);
    };
    // Decoding into a scratch record first lets a refused file return false before the run's
    // record is touched.
    SimParameters trial;
    const DecodeResult result = decode(trial);
    if (!result.Ok()) {
        SetError(pError, Sentence(QStringLiteral("open"), path, QString::fromStdString(result.strError)));
        return false;
    }
    // The result is not checked here because the same bytes already decoded without error.
    const auto write = [decode](SimParameters& record) { decode(record); };
    if (m_recordWriter)
        m_recordWriter(write);
    else
        write(m_simulation.Record());

    SetPathName(path);
    emit RecordLoaded();
    return true;
}

bool CvivarixDoc::OnSaveDocument(const QString& path, QString* pError)
{
    const auto bytes = RecordCodec::Encode(m_simulation.Record());
    // /dev/null and /dev/full are written in place; a pipe or socket is refused.
    const Outcome saved = AtomicFile::WriteWhole(
        QFile::encodeName(path).toStdString(),
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), AtomicFile::Devices::WriteInPlace);
    if (!saved.Ok()) {
        SetError(pError, Sentence(QStringLiteral("save"), path, WithFullStop(QString::fromLocal8Bit(saved.strError))));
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
    // Comparing the absolute form means a relative spelling of the same path sends no PathChanged.
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (absolute == m_strPathName)
        return;
    m_strPathName = absolute;
    emit PathChanged();
}
