# Where the installed package puts the programs and the sample tables, known
# when the programs are built: a program started away from its tables names
# the installed folder. Its programs include "install_dirs.h" by linking
# varnoth_install_dirs.
include(GNUInstallDirs)
set(VARNOTH_PACKAGE_PREFIX /usr CACHE PATH
    "Where the Debian package installs; the programs name the sample tables' folder under it")
set(VARNOTH_TABLES_SUBDIR ${CMAKE_INSTALL_DATADIR}/varnoth/tables)
# The Windows zip and the page keep their tables beside the program.
if(WIN32 OR EMSCRIPTEN)
  set(VARNOTH_INSTALLED_TABLES_DIR "")
else()
  set(VARNOTH_INSTALLED_TABLES_DIR ${VARNOTH_PACKAGE_PREFIX}/${VARNOTH_TABLES_SUBDIR})
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/install_dirs.h.in
               ${CMAKE_BINARY_DIR}/generated/install_dirs.h @ONLY)
add_library(varnoth_install_dirs INTERFACE)
target_include_directories(varnoth_install_dirs INTERFACE ${CMAKE_BINARY_DIR}/generated)
