#pragma once
// The control panel as the program builds it: a document, a main window and
// the view as its central widget. Shared by the view and document tests.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <cstdint>
#include <tuple>
#include <vector>

#include "CLifeform.h"
#include "CLifeformList.h"
#include "CvivarixDoc.h"
#include "CvivarixView.h"
#include "SimParameters.h"

struct ViewPanel {
    CvivarixDoc doc; // declared first, so it outlives the window and the view
    QMainWindow frame;
    CvivarixView* pView = nullptr;
    QStringList warnings;

    ViewPanel()
    {
        pView = new CvivarixView(&doc);
        frame.setCentralWidget(pView);
        pView->SetWarningHandler([this](const QString& text) { warnings << text; });
    }

    // Shows the window, runs the initial update and lets the posted reload run.
    // The window is sized to the form first: the offscreen screen is smaller
    // than the form, and a window shown at its natural size would be cut to it.
    bool ShowAndLoad()
    {
        frame.resize(frame.sizeHint());
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame))
            return false;
        pView->OnInitialUpdate();
        QCoreApplication::processEvents();
        return true;
    }

    template <class Widget>
    Widget* Child(const char* name) const
    {
        return pView->findChild<Widget*>(QString::fromLatin1(name));
    }
    QLineEdit* Edit(const char* name) const { return Child<QLineEdit>(name); }
    QSlider* Slider(const char* name) const { return Child<QSlider>(name); }
    QCheckBox* Check(const char* name) const { return Child<QCheckBox>(name); }
    QPushButton* Button(const char* name) const { return Child<QPushButton>(name); }

    void SetTexts(const QString& rate, const QString& animals, const QString& food) const
    {
        Edit("IDC_STEPS_PER_SECOND")->setText(rate);
        Edit("IDC_ANIMAL_POPULATION")->setText(animals);
        Edit("IDC_FOOD_POPULATION")->setText(food);
    }
    QStringList Texts() const
    {
        return {Edit("IDC_STEPS_PER_SECOND")->text(), Edit("IDC_ANIMAL_POPULATION")->text(),
                Edit("IDC_FOOD_POPULATION")->text()};
    }

    std::int32_t Count() { return doc.GetList()->m_nCount; }
};

// Where the slider's handle lies, as its style draws it.
inline QRect SliderHandle(const QSlider& slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    option.tickPosition = slider.tickPosition();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
}

// The user presses the mouse on the slider's handle and lets go, unmoved.
inline void PressAndReleaseHandle(QSlider* pSlider)
{
    const QRect handle = SliderHandle(*pSlider);
    QTest::mousePress(pSlider, Qt::LeftButton, Qt::NoModifier, handle.center());
    QTest::mouseRelease(pSlider, Qt::LeftButton, Qt::NoModifier, handle.center());
}

// Fields of the record by their position in the file.
inline std::int32_t& RecordField(SimParameters& record, int index)
{
    std::int32_t* fields[] = {&record.nFoodRaiseSpeed,    &record.nHungryLevel,    &record.nReproductionLevel,
                              &record.nSegmentationLevel, &record.nStepsPerSecond, &record.nAnimalPopulation,
                              &record.nFoodPopulation,    &record.bRandomize};
    return *fields[index];
}

inline SimParameters MakeRecord(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                                std::int32_t f, std::int32_t g, std::int32_t h)
{
    SimParameters record;
    record.nFoodRaiseSpeed = a;
    record.nHungryLevel = b;
    record.nReproductionLevel = c;
    record.nSegmentationLevel = d;
    record.nStepsPerSecond = e;
    record.nAnimalPopulation = f;
    record.nFoodPopulation = g;
    record.bRandomize = h;
    return record;
}

// Everything a step changes of each lifeform, from the head.
using LifeformState = std::tuple<std::int32_t, std::int32_t, std::int32_t, double, double, double>;
inline std::vector<LifeformState> Fingerprint(const CLifeformList& list)
{
    std::vector<LifeformState> states;
    for (const LifeformNode* pNode = list.m_pHead; pNode; pNode = pNode->pNext) {
        const CLifeform& life = *pNode->pLifeform;
        states.emplace_back(life.m_nKind, life.m_nAge, life.m_nEnergy, life.m_dSize, life.m_dX, life.m_dY);
    }
    return states;
}

Q_DECLARE_METATYPE(SimParameters)

// A record as its eight fields in file order.
inline QString DescribeRecord(const SimParameters& r)
{
    return QStringLiteral("{%1, %2, %3, %4, %5, %6, %7, %8}")
        .arg(r.nFoodRaiseSpeed)
        .arg(r.nHungryLevel)
        .arg(r.nReproductionLevel)
        .arg(r.nSegmentationLevel)
        .arg(r.nStepsPerSecond)
        .arg(r.nAnimalPopulation)
        .arg(r.nFoodPopulation)
        .arg(r.bRandomize);
}

// How a record is printed when a comparison fails.
inline char* toString(const SimParameters& r) { return qstrdup(DescribeRecord(r).toLatin1().constData()); }
