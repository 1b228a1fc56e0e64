# Installing (cmake --install) and the two Debian packages (cpack -G DEB in the build folder):
# drawdesk, the terminal with its desktop entry and icon, and drawdesk-backoffice, the back
# office with its systemd service.
include(GNUInstallDirs)

install(TARGETS drawdesk-backoffice RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT backoffice)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/drawdesk-backoffice.service
        DESTINATION lib/systemd/system COMPONENT backoffice)
install(FILES ${PROJECT_SOURCE_DIR}/backoffice/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/drawdesk-backoffice COMPONENT backoffice)
if(DRAWDESK_BUILD_APP)
  install(TARGETS drawdesk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT terminal)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/drawdesk
          COMPONENT terminal)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/drawdesk.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT terminal)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/drawdesk.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT terminal)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "DrawDesk")
set(CPACK_PACKAGE_CONTACT "DrawDesk engineers <engineers@drawdesk.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_TERMINAL_PACKAGE_NAME drawdesk)
set(CPACK_DEBIAN_TERMINAL_PACKAGE_SECTION games)
# What the program loads at run time, which dpkg-shlibdeps cannot see: the QML modules and the
# print spooler's client.
set(CPACK_DEBIAN_TERMINAL_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-window, qml6-module-qtquick-layouts, qml6-module-qtquick-templates, qml6-module-qtqml-workerscript, qml6-module-qtqml-models, qml6-module-quick3d, cups-client")
set(CPACK_COMPONENT_TERMINAL_DESCRIPTION "DrawDesk counter terminal for points-based, timed-draw games")
set(CPACK_DEBIAN_BACKOFFICE_PACKAGE_NAME drawdesk-backoffice)
set(CPACK_DEBIAN_BACKOFFICE_PACKAGE_SECTION net)
set(CPACK_COMPONENT_BACKOFFICE_DESCRIPTION "DrawDesk back office: the game, account, admin and results servers")
set(CPACK_COMPONENTS_ALL backoffice)
if(DRAWDESK_BUILD_APP)
  list(APPEND CPACK_COMPONENTS_ALL terminal)
endif()
include(CPack)

# Builds the packages from this build folder, unpacks them and runs what they install.
if(DRAWDESK_BUILD_TESTS AND NOT DRAWDESK_SANITIZE)
  add_test(NAME packaging.debs
           COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/package-test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(packaging.debs PROPERTIES TIMEOUT 300 RUN_SERIAL ON)
endif()
