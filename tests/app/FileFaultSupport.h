#pragma once
// What a file fault must leave alone, shared by the file-fault tests: the
// main window's state as the user sees it, and the bytes of a file.
#include <QFile>
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include "CMainFrame.h"
#include "CvivarixDoc.h"
#include "CvivarixView.h"
#include "SimParameters.h"
#include "ReadAll.h"

// The record of the file that a failed save must leave as it was.
inline const SimParameters OLD_RECORD = [] {
    SimParameters record;
    record.nFoodRaiseSpeed = 11;
    record.nStepsPerSecond = 12;
    record.nAnimalPopulation = 13;
    return record;
}();

// The main window as the user sees it: the record, the document's path,
// the caption, the recent list and the three edit texts.
struct FrameState {
    SimParameters record;
    QString strPath;
    QString strCaption;
    QStringList astrRecent;
    QStringList astrTexts;

    static FrameState Of(const CMainFrame& frame)
    {
        QStringList astrTexts;
        for (const char* pszName : {"IDC_STEPS_PER_SECOND", "IDC_ANIMAL_POPULATION", "IDC_FOOD_POPULATION"})
            astrTexts << frame.GetView()->findChild<QLineEdit*>(QString::fromLatin1(pszName))->text();
        return {*frame.GetDocument()->GetParams(), frame.GetDocument()->GetPathName(), frame.windowTitle(),
                frame.GetRecentFileList().GetPaths(), astrTexts};
    }
    friend bool operator==(const FrameState&, const FrameState&) = default;
};

inline char* toString(const FrameState& state)
{
    return qstrdup(QStringLiteral("{path %1, caption %2, recent %3, texts %4, level %5}")
                       .arg(state.strPath, state.strCaption, state.astrRecent.join(u','), state.astrTexts.join(u','))
                       .arg(state.record.nHungryLevel)
                       .toUtf8()
                       .constData());
}
