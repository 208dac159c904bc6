# `cmake --install` puts the program's shell integration where desktops look
# for it: the desktop entry, the ".sim" MIME type, the icons of the program
# and of its documents in the hicolor theme at every size drawn, the empty
# document of the file managers' "New" menus and the AppStream metadata that
# software centres list the program by.
include(GNUInstallDirs)
set(ZOLVANE_RES ${CMAKE_CURRENT_LIST_DIR})

install(FILES ${ZOLVANE_RES}/zolvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZOLVANE_RES}/zolvane-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME zolvane.xml)

# icons/NAME-SIZE.png goes to the theme as NAME.png in its SIZExSIZE folder,
# among the MIME type icons when NAME is a MIME type's icon name.
file(GLOB ZOLVANE_ICONS ${ZOLVANE_RES}/icons/*.png)
foreach(icon ${ZOLVANE_ICONS})
  get_filename_component(icon_file ${icon} NAME_WE)
  string(REGEX MATCH "^(.*)-([0-9]+)$" icon_match ${icon_file})
  set(icon_name ${CMAKE_MATCH_1})
  set(icon_size ${CMAKE_MATCH_2})
  set(icon_context apps)
  if(icon_name MATCHES "^application-")
    set(icon_context mimetypes)
  endif()
  install(FILES ${icon}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${icon_size}x${icon_size}/${icon_context}
          RENAME ${icon_name}.png)
endforeach()

# KDE's "Create New" menu reads links to the documents they create; a new
# ".sim" document is an empty file (it opens with the default parameters).
file(TOUCH ${CMAKE_CURRENT_BINARY_DIR}/Zolvane.sim)
install(FILES ${ZOLVANE_RES}/templates/zolvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/templates)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/Zolvane.sim
        DESTINATION ${CMAKE_INSTALL_DATADIR}/templates/.source)

file(GLOB ZOLVANE_METAINFO ${ZOLVANE_RES}/*.metainfo.xml)
install(FILES ${ZOLVANE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
