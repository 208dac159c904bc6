#pragma once
#include <cstdint>
#include <QImage>
#include <QString>

class CDiagram;
class CWorld;
class RunRecorder;

// The exports of the Datei menu: a run's counts as zolvane-sim's CSV, its
// journal for zolvane-sim --replay, and a picture of the two displays. Each
// file appears whole or not at all; on failure pError says why.
class RunExport {
public:
    static bool WritePopulationCsv(const RunRecorder& recorder, const QString& path, QString* pError);
    static bool WriteJournal(const RunRecorder& recorder, std::uint64_t nFingerprint, const QString& path,
                             QString* pError);
    static bool WritePicture(const QImage& picture, const QString& path, QString* pError);

    // The field above the diagram's drawing, each painted afresh (the
    // diagram takes a sample, as at every paint); what the two displays
    // show beyond them, as the form gives them room, is left out.
    static QImage Picture(CWorld& world, CDiagram& diagram);
};
