# What a user installs, and the package that carries it: a Debian package
# on Linux, a zip on Windows. `cmake --build <tree> --target package`.
set(CPACK_PACKAGE_NAME varnoth)
set(CPACK_PACKAGE_VENDOR "VARNOTH developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Character stat planner: stats from statpoints and class multipliers, level plans")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
# The help text points to the notes file, so it ships beside the tables.
set(sample_tables ${PROJECT_SOURCE_DIR}/tables/classxp.txt ${PROJECT_SOURCE_DIR}/tables/cvalue.txt
                  ${PROJECT_SOURCE_DIR}/tables/beastlvl.txt)

if(WIN32)
  # One folder: the program reads its tables from where it starts, and a
  # double-click starts it in its own folder.
  if(TARGET varnoth)
    install(TARGETS varnoth RUNTIME DESTINATION .)
  endif()
  install(FILES ${sample_tables} DESTINATION .)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/README.txt.in ${CMAKE_BINARY_DIR}/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME varnoth-${PROJECT_VERSION}-win32)
else()
  foreach(program varnoth varnoth-cli)
    if(TARGET ${program})
      install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
  endforeach()
  set(tables_dir ${VARNOTH_TABLES_SUBDIR})
  install(FILES ${sample_tables} DESTINATION ${tables_dir})
  # Started from the menu, the window opens in the installed tables' folder.
  # The prefix is known only when installing (a package installs to /usr).
  install(CODE "
    set(VARNOTH_TABLES_DIR \"\${CMAKE_INSTALL_PREFIX}/${tables_dir}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/packaging/varnoth.desktop.in\"
                   \"${CMAKE_BINARY_DIR}/varnoth.desktop\" @ONLY)")
  install(FILES ${CMAKE_BINARY_DIR}/varnoth.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/varnoth.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)

  # Debian's documentation: the copyright as it is, the changelog and the
  # manual pages compressed as its tools do (-9, no name or time stored, so
  # the same sources give the same package).
  set(doc_dir ${CMAKE_BINARY_DIR}/packaging)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${doc_dir}/changelog COPYONLY)
  foreach(page varnoth.1 varnoth-cli.1)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/${page}.in ${doc_dir}/${page} @ONLY)
  endforeach()
  foreach(file changelog varnoth.1 varnoth-cli.1)
    execute_process(COMMAND gzip -9nc ${doc_dir}/${file} OUTPUT_FILE ${doc_dir}/${file}.gz
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${doc_dir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/varnoth)
  install(FILES ${doc_dir}/varnoth.1.gz ${doc_dir}/varnoth-cli.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_PACKAGING_INSTALL_PREFIX ${VARNOTH_PACKAGE_PREFIX})
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "VARNOTH developers <varnoth@example.org>")
  # Not games: Debian keeps that section for programs in /usr/games.
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "The window shows how a character's five stats follow from five statpoints
and the class multipliers, rolls a new character's starting statpoints, and
previews and commits level changes from 1 to 99. varnoth-cli answers planning
questions from the command line.")
  # The libraries the programs link (FLTK, the C++ runtime) come from
  # dpkg-shlibdeps; the window also needs a font to draw its text with.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
endif()
include(CPack)
