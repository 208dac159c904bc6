// zolvane-snapshot [output folder [steps]]: runs the default run (25 animals,
// 25 food plants, default parameters, the random source at its start) for 300
// steps or the number given,
// painting the diagram after every step, and writes the last pictures of the
// world display and the diagram to world.png and diagram.png.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "CDiagram.h"
#include "CLifeformList.h"
#include "CWorld.h"
#include "Simulation.h"

namespace {
constexpr int DEFAULT_STEPS = 300;

QImage Paint(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    widget.render(&image);
    return image;
}

bool Save(const QImage& image, const QDir& folder, const char* pName)
{
    const QString path = folder.filePath(QString::fromLatin1(pName));
    if (image.save(path, "PNG")) {
        std::printf("%s\n", qPrintable(path));
        return true;
    }
    std::fprintf(stderr, "zolvane-snapshot: cannot write %s\n", qPrintable(path));
    return false;
}
} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    const int nSteps = argc > 2 ? std::atoi(argv[2]) : DEFAULT_STEPS;

    Simulation simulation(StepKind::Reference);
    const SimParameters& params = simulation.Record();
    simulation.Start(static_cast<std::uint32_t>(params.nAnimalPopulation),
                     static_cast<std::uint32_t>(params.nFoodPopulation));
    CLifeformList& list = simulation.List();

    CWorld world;
    world.resize(world.sizeHint());
    world.SetList(&list);
    CDiagram diagram;
    diagram.resize(diagram.sizeHint());
    diagram.SetList(&list);

    QImage diagramImage;
    for (int step = 0; step < nSteps; ++step) {
        simulation.Step();
        diagramImage = Paint(diagram);
    }
    const bool bWorldSaved = Save(Paint(world), folder, "world.png");
    const bool bDiagramSaved = Save(diagramImage, folder, "diagram.png");
    return bWorldSaved && bDiagramSaved ? 0 : 1;
}
