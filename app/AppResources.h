#pragma once
#include <QIcon>
#include <QPixmap>
#include <QString>

// The images and shell files compiled into the program. The resources live
// in a static library, so they are registered on first use rather than
// relying on the linker to keep their initialiser.
namespace AppResources {
// The sizes, in pixels, of the program's and the documents' icons, as the
// build lists them (app/CMakeLists.txt).
inline constexpr int ICON_SIZES[] = {ZOLVANE_ICON_SIZES};

void Init();
QIcon AppIcon();                              // the program's icon, all sizes
QIcon DocumentIcon();                         // the ".sim" files' icon, all sizes
QPixmap ToolbarImage(const QString& strName); // a 16 x 15 button image, e.g. "file-new"
// The button image as an icon that stays crisp on high-density screens.
QIcon ToolbarIcon(const QString& strName);
} // namespace AppResources
