#pragma once
#include <cstdint>
#include <QImage>
#include <QString>

class CDiagram;
class CWorld;
class RunRecorder;
class Simulation;
struct StateExtras;

// The exports of the Datei menu: a run's counts as zolvane-sim's CSV, its
// journal for zolvane-sim --replay, and a picture of the two displays. Each
// file appears whole or not at all; on failure pError says why.
class RunExport {
public:
    static bool WritePopulationCsv(const RunRecorder& recorder, const QString& path, QString* pError);
    static bool WriteJournal(const RunRecorder& recorder, std::uint64_t nFingerprint, const QString& path,
                             QString* pError);
    static bool WritePicture(const QImage& picture, const QString& path, QString* pError);
    // The whole run: the population, the record, the random source, its
    // counts and its journal, for "Zustand öffnen...".
    static bool WriteState(const Simulation& simulation, const RunRecorder& recorder, const QString& path,
                           QString* pError);
    // Replaces the simulation with the run a state file holds, and gives
    // its counts and journal; a file that cannot be read, or whose run the
    // window could not go on with, is refused and nothing changes.
    static bool ReadState(Simulation& simulation, StateExtras& extras, const QString& path, QString* pError);

    // The field above the diagram's drawing, each painted afresh (the
    // diagram takes a sample, as at every paint); what the two displays
    // show beyond them, as the form gives them room, is left out.
    static QImage Picture(CWorld& world, CDiagram& diagram);
};
