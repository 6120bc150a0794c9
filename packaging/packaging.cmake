# Where an installed vardeno keeps its files (below CMAKE_INSTALL_PREFIX, /usr for the
# package), and the Debian package made of them (make deb).
#
#   bin/vardeno                 the start script: a user's first settings, then the program
#   lib/vardeno/vardeno         the program
#   lib/vardeno/dosarc          the stand-in archivers, one program...
#   lib/vardeno/prg/*.exe       ...under every archiver name the program runs
#   lib/vardeno/first_record    writes a first settings record
#   share/vardeno/demo/         the small directory a first Indpak, Start packs
#   share/man/man1/vardeno.1.gz the manual page
set(VARDENO_LIB lib/vardeno)
# Installing and packing build only what is installed (make deb builds it first), not
# the tests as well.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/vardeno.1.gz
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/doc/vardeno.1 > ${CMAKE_BINARY_DIR}/vardeno.1.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/doc/vardeno.1
  VERBATIM)
add_custom_target(manual_page ALL DEPENDS ${CMAKE_BINARY_DIR}/vardeno.1.gz)

install(PROGRAMS packaging/vardeno.sh DESTINATION bin RENAME vardeno)
install(TARGETS vardeno first_record dosarc RUNTIME DESTINATION ${VARDENO_LIB})
# The names as the build made them in prg/, links to the one program.
install(CODE "
  set(prg \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VARDENO_LIB}/prg\")
  file(MAKE_DIRECTORY \${prg})
  file(GLOB names RELATIVE ${CMAKE_BINARY_DIR}/prg ${CMAKE_BINARY_DIR}/prg/*.exe)
  foreach(name IN LISTS names)
    file(CREATE_LINK ../dosarc \${prg}/\${name} SYMBOLIC)
  endforeach()")
install(DIRECTORY tools/first_record/demo DESTINATION share/vardeno)
install(FILES ${CMAKE_BINARY_DIR}/vardeno.1.gz DESTINATION share/man/man1)
install(FILES README.md DESTINATION share/doc/vardeno)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vardeno)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Vardeno developers <vardeno@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Danish full-screen front end for eleven DOS archivers")
set(CPACK_PACKAGE_DESCRIPTION
  "Vardeno is a Danish, keyboard-driven, full-screen front end for eleven command-line
archivers (Zip, Arj, Lha, Zoo, Arc, Sqz, Pak, Rar, Dwc, Uc2 and Ha), as it ran under
DOS, running in a Linux terminal. It comes with stand-in archivers that do the work
with the archivers Debian packages.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries from the programs themselves; the archivers the stand-ins run: Zip, the
# first format, always, the others where they are wanted.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "zip, unzip")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "arj, lhasa, jlha-utils, arc, nomarch, unar")
set(CPACK_STRIP_FILES ON)
include(CPack)
