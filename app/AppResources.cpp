#include "AppResources.h"

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitZolvaneResources() { Q_INIT_RESOURCE(zolvane); }

namespace {
QIcon IconOfAllSizes(const QString& strName)
{
    AppResources::Init();
    QIcon icon;
    for (int nSize : AppResources::ICON_SIZES) {
        icon.addFile(QStringLiteral(":/zolvane/icons/%1-%2.png").arg(strName).arg(nSize), QSize(nSize, nSize));
    }
    return icon;
}
} // namespace

void AppResources::Init()
{
    static const bool bDone = (InitZolvaneResources(), true);
    (void)bDone;
}

QIcon AppResources::AppIcon() { return IconOfAllSizes(QStringLiteral("zolvane")); }

QIcon AppResources::DocumentIcon() { return IconOfAllSizes(QStringLiteral("application-x-zolvane")); }

QPixmap AppResources::ToolbarImage(const QString& strName)
{
    Init();
    return QPixmap(QStringLiteral(":/zolvane/toolbar/%1.xpm").arg(strName));
}

QIcon AppResources::ToolbarIcon(const QString& strName)
{
    const QPixmap image = ToolbarImage(strName);
    QIcon icon(image);
    // The images are pixel art: enlarged by whole factors they keep their
    // edges, where Qt would smooth the one size into a blur. Other ratios
    // are made from the nearest larger one.
    for (int nFactor : {2, 3}) {
        QPixmap enlarged = image.scaled(image.size() * nFactor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        enlarged.setDevicePixelRatio(nFactor);
        icon.addPixmap(enlarged);
    }
    return icon;
}
