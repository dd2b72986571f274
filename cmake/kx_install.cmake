# Installation: the program runs from its application folder <libdir>/kx48pro, which holds the
# program, the skin packer under the name the program looks for and "gp_skins" with the default
# package; <bindir>/kx48pro starts it there. Desktop entry, icon and file types go under <datadir>.
include(GNUInstallDirs)
if(NOT TARGET kx48pro OR NOT TARGET kx48-skinpack OR NOT TARGET kx_default_skin)
  return()
endif()

set(kx_app_dir ${CMAKE_INSTALL_LIBDIR}/kx48pro)
install(TARGETS kx48pro kx48-skinpack RUNTIME DESTINATION ${kx_app_dir})
# The skin dialog lists packages by their ".skin" name: the copy lets the user choose the default
# skin again after trying another.
install(FILES ${CMAKE_BINARY_DIR}/gp_skins/default DESTINATION ${kx_app_dir}/gp_skins)
install(FILES ${CMAKE_BINARY_DIR}/gp_skins/default DESTINATION ${kx_app_dir}/gp_skins RENAME default.skin)

# Relative, so that the installed tree works under DESTDIR and wherever it is moved.
file(RELATIVE_PATH kx_bin_to_app /${CMAKE_INSTALL_BINDIR} /${kx_app_dir})
configure_file(${CMAKE_SOURCE_DIR}/desktop/kx48pro.sh.in ${CMAKE_BINARY_DIR}/desktop/kx48pro @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/desktop/kx48pro DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/desktop/kx48pro.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/resources/tandor_vee.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME kx48pro.png)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/kx48pro-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME kx48pro.xml)

# Installs into a temporary prefix and starts the installed program from there.
if(KX_BUILD_TESTS)
  find_program(KX_DESKTOP_FILE_VALIDATE desktop-file-validate)
  find_program(KX_UPDATE_MIME_DATABASE update-mime-database)
  add_test(NAME install_prefix
           COMMAND ${CMAKE_COMMAND} -DBIN=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_BINARY_DIR}/install-test
                   -DBINDIR=${CMAKE_INSTALL_BINDIR} -DAPPDIR=${kx_app_dir} -DDATADIR=${CMAKE_INSTALL_DATADIR}
                   -DVALIDATE=${KX_DESKTOP_FILE_VALIDATE} -DUPDATE_MIME=${KX_UPDATE_MIME_DATABASE}
                   -P ${CMAKE_SOURCE_DIR}/cmake/kx_install_check.cmake)
  set_tests_properties(install_prefix PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 180)
endif()
