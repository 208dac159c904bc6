#pragma once
#include <QObject>
#include <QString>
#include <functional>

#include "Simulation.h"

// The one document: owns the simulation, with its population list and its
// parameter record, for the program's whole life (neither is ever replaced,
// because every lifeform and both displays keep pointers to them), and
// keeps the record in ".sim" files of exactly its 32 bytes.
class CvivarixDoc : public QObject {
    Q_OBJECT

public:
    CvivarixDoc();
    ~CvivarixDoc() override;

    Simulation& GetSimulation() { return m_simulation; }
    CLifeformList* GetList() { return &m_simulation.List(); }
    SimParameters* GetParams() { return &m_simulation.Record(); }

    // How a file's record gets written into the run's record: the window
    // makes the change between two steps. Without one it is written at once.
    using RecordWriter = std::function<void(std::function<void(SimParameters&)> write)>;
    void SetRecordWriter(RecordWriter writer) { m_recordWriter = std::move(writer); }

    // File New: forgets the path; the record, the population and the view stay.
    bool OnNewDocument();
    // Reads the file into the record: a file of 32 bytes or more gives all
    // eight fields, a shorter one whose length is a multiple of 4 the fields
    // it holds, an empty one nothing. A refused or unreadable file changes
    // nothing and returns false with a sentence naming the file and why.
    // On success the path is set, the fields go to the record writer, and
    // RecordLoaded is sent at once, for the window to reload its controls.
    bool OnOpenDocument(const QString& path, QString* pError);
    // Writes exactly the record's 32 bytes through a temporary file, so a
    // failed save leaves the old file as it was; false with the reason. A
    // character device (/dev/null, /dev/full) is written in place, a pipe
    // or socket refused.
    bool OnSaveDocument(const QString& path, QString* pError);

    QString GetPathName() const;
    // "Untitled", or the file's name without its folder.
    QString GetTitle() const;
    // Nothing in the program marks the document changed, so nothing asks to save.
    bool IsModified() const { return false; }

signals:
    void PathChanged();
    void RecordLoaded();

private:
    void SetPathName(const QString& path);

    Simulation m_simulation;
    QString m_strPathName;
    RecordWriter m_recordWriter;
};
