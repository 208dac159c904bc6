# `cmake --install` puts the program's shell integration where desktops look
# for it: the desktop entry, the ".sim" MIME type and the icons of the
# program and of its documents in the hicolor theme.
include(GNUInstallDirs)
set(ZOLVANE_RES ${CMAKE_CURRENT_LIST_DIR})

install(FILES ${ZOLVANE_RES}/zolvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZOLVANE_RES}/zolvane-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME zolvane.xml)
foreach(size 16 32 48 64 128)
  install(FILES ${ZOLVANE_RES}/icons/zolvane-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME zolvane.png)
  install(FILES ${ZOLVANE_RES}/icons/application-x-zolvane-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/mimetypes
          RENAME application-x-zolvane.png)
endforeach()
