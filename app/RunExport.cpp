/*
 * Writes the window's exports (population counts, journal, state, picture), each through one
 * atomic-file helper: the caller's lambda fills the file's writer, and the file counts as written
 * only when Commit succeeds. Failures go to *pError as full sentences, and false is returned.
 * ReadState is the reverse of WriteState: it reads a state file into the simulation and extras,
 * and accepts it only when the stored journal and counts fit the state's step count. Picture
 * builds the image that WritePicture saves, the field above the diagram.
 */
#include "RunExport.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <algorithm>
#include <string>
#include <string_view>

#include "AtomicFile.h"
#include "CDiagram.h"
#include "CWorld.h"
#include "FieldSize.h"
#include "Quoted.h"
#include "RunRecorder.h"
#include "Simulation.h"
#include "StateFile.h"

namespace {

// The writers' messages start in lower case, for a program's prefix.
QString Sentence(const std::string& text)
{
    // "cannot create x: no space" becomes "Cannot create x: no space."
    QString sentence = QString::fromStdString(text);
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toUpper();
    return sentence + u'.';
}

template <class WriteContents>
bool WriteAtomically(const QString& path, QString* pError, WriteContents write)
{
    // The path is turned into the file system's byte form before it reaches the non-Qt file API.
    OutcomeOf<std::unique_ptr<AtomicFile>> created = AtomicFile::Create(QFile::encodeName(path).toStdString());
    if (!created.Ok()) {
        *pError = Sentence("cannot create " + Quoted(path.toStdString()) + ": " + created.strError);
        return false;
    }
    const std::unique_ptr<AtomicFile> pFile = std::move(created.value);
    write(pFile->Writer());
    // Whatever the lambda wrote counts only on a successful Commit; otherwise the file's own error
    // text becomes the message.
    if (pFile->Commit())
        return true;
    *pError = Sentence(pFile->ErrorText());
    return false;
}

} // namespace

bool RunExport::WritePopulationCsv(const RunRecorder& recorder, const QString& path, QString* pError)
{
    return WriteAtomically(path, pError, [&](BufferedWriter& out) { recorder.WritePopulationCsv(out); });
}

bool RunExport::WriteJournal(const RunRecorder& recorder, std::uint64_t nFingerprint, const QString& path,
                             QString* pError)
{
    return WriteAtomically(path, pError, [&](BufferedWriter& out) { out.Write(recorder.JournalText(nFingerprint)); });
}

bool RunExport::WriteState(const Simulation& simulation, const RunRecorder& recorder, const QString& path,
                           QString* pError)
{
    const std::string bytes =
        StateFile::Encode(simulation, StateExtras{recorder.Counts(), recorder.JournalText(simulation.Fingerprint())});
    // An empty encoding is read as a run caught between its own steps, and nothing is written.
    if (bytes.empty()) {
        *pError = QStringLiteral("Cannot write \"%1\": the run is between two steps of its own.").arg(path);
        return false;
    }
    return WriteAtomically(path, pError, [&](BufferedWriter& out) { out.Write(bytes); });
}

bool RunExport::ReadState(Simulation& simulation, StateExtras& extras, const QString& path, QString* pError)
{
    // The callback sees the held journal and counts together with the state's step count, and its
    // verdict decides whether the read succeeds.
    const StateRead read = StateFile::ReadFile(QFile::encodeName(path).toStdString(), simulation, extras,
                                               [](const StateExtras& held, std::int64_t nSteps) {
                                                   return RunRecorder::CheckTakeUp(held.journal, held.history, nSteps);
                                               });
    if (read.Ok())
        return true;
    *pError = QString::fromStdString(read.strError);
    return false;
}

bool RunExport::WritePicture(const QImage& picture, const QString& path, QString* pError)
{
    // Encoded whole before the file is made, so that it is written as the
    // other exports are.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        *pError = QStringLiteral("Cannot write \"%1\": the image could not be encoded.").arg(path);
        return false;
    }
    return WriteAtomically(path, pError, [&](BufferedWriter& out) {
        out.Write(std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    });
}

QImage RunExport::Picture(CWorld& world, CDiagram& diagram)
{
    const QRect field(0, 0, FIELD_WIDTH, FIELD_HEIGHT);
    const QRect plot(0, 0, CDiagram::MIN_WIDTH, CDiagram::MIN_HEIGHT);
    // Each grab is clipped to its widget's current rect, so a widget smaller than its nominal size
    // gives a smaller part.
    const QImage top = world.grab(field.intersected(world.rect())).toImage();
    const QImage bottom = diagram.grab(plot.intersected(diagram.rect())).toImage();
    // Width is the wider part and height the sum: a 400x300 field over a 300x100 diagram makes a
    // 400x400 image, and the white fill shows beside the narrower part.
    QImage picture(std::max(top.width(), bottom.width()), top.height() + bottom.height(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, top);
    painter.drawImage(0, top.height(), bottom);
    return picture;
}
