# What an installation holds and where. `cmake --install`, `make install PREFIX=... [DESTDIR=...]`
# and the Debian package of `make package` lay out the same files below the prefix:
#
#   bin/tollvane, bin/pscc         links to the programs in lib/tollvane
#   bin/adkctl, bin/adkprobe, bin/psrun
#   lib/tollvane/                  the program and what it reads beside itself (tables/ooi.table,
#                                  log4d.props); pscc and psrun.decl; tollvane-nightly, the nightly
#                                  run of one instance (packaging/)
#   lib/tollvane/kit/Adk.dll       the integration kit's stand-in (src/adk/installed_kit.h)
#   share/tollvane/scripts/        the default job scripts, which "/setup" copies into the settings
#                                  root (src/core/default_scripts.h)
#   share/tollvane/examples/       the demo's company (demo_company.sql, for `adkctl seed`) and its
#                                  interchange file holding every kind (demo_import.xml)
#   share/man/man1/                a manual page for each program on the PATH (docs/man/)
#   lib/systemd/system/            tollvane-nightly@.service and tollvane-nightly@.timer (packaging/
#                                  systemd/), not enabled
#   share/doc/tollvane/            README.md and kit/README.md, which it cites; the changelog and
#                                  the copyright (packaging/)
#
# The nightly run's options lie outside the prefix, as the operator writes them: in
# /etc/tollvane/nightly/ for an installation below /usr, else in etc/tollvane/nightly/ below it.
#
# The programs find these files from their own location (a link in bin leads to the file itself),
# so an installation can be moved as a whole. Nothing named scripts, data, logs or rules lies
# beside the program: a folder of such a name there would win over every settings root's own.

set(TV_PROGRAM_DIR lib/tollvane)

install(TARGETS tollvane pscc RUNTIME DESTINATION ${TV_PROGRAM_DIR})
install(FILES ${PROJECT_BINARY_DIR}/data/tables/ooi.table DESTINATION ${TV_PROGRAM_DIR}/tables)
install(FILES ${PROJECT_SOURCE_DIR}/data/log4d.props $<TARGET_FILE_DIR:pscc>/psrun.decl
        DESTINATION ${TV_PROGRAM_DIR})
install(TARGETS tv_kit LIBRARY DESTINATION ${TV_PROGRAM_DIR}/kit)
install(TARGETS adkctl adkprobe psrun RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/scripts/ DESTINATION share/tollvane/scripts)
install(FILES ${PROJECT_SOURCE_DIR}/tools/demo/demo_import.xml ${PROJECT_SOURCE_DIR}/tests/fixtures/kit/demo_company.sql
        DESTINATION share/tollvane/examples)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION share/doc/tollvane)
install(FILES ${PROJECT_SOURCE_DIR}/kit/README.md DESTINATION share/doc/tollvane/kit)

# The manual pages and the changelog, compressed as Debian keeps them: at the highest level and
# without the name and time of the file, so that two builds give the same bytes.
set(docs ${PROJECT_BINARY_DIR}/install-docs)
function(tv_compressed_doc input name)
    add_custom_command(OUTPUT ${docs}/${name}.gz DEPENDS ${input}
        COMMAND ${CMAKE_COMMAND} -E copy ${input} ${docs}/${name}
        COMMAND gzip -9 -n -f ${docs}/${name}
        VERBATIM)
endfunction()
set(man_pages)
foreach(program tollvane adkctl adkprobe psrun pscc)
    tv_compressed_doc(${PROJECT_SOURCE_DIR}/docs/man/${program}.1 ${program}.1)
    list(APPEND man_pages ${docs}/${program}.1.gz)
endforeach()
tv_compressed_doc(${PROJECT_SOURCE_DIR}/packaging/changelog changelog)
add_custom_target(install_docs ALL DEPENDS ${man_pages} ${docs}/changelog.gz)
install(FILES ${man_pages} DESTINATION share/man/man1)
install(FILES ${docs}/changelog.gz DESTINATION share/doc/tollvane)

# Relative links, which move with the prefix.
set(links ${PROJECT_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${links})
foreach(program tollvane pscc)
    file(CREATE_LINK ../${TV_PROGRAM_DIR}/${program} ${links}/${program} SYMBOLIC)
    install(FILES ${links}/${program} DESTINATION bin)
endforeach()

# The nightly run of one instance: its script and its service and timer, a component of its own
# (tests/install installs it alone). The service names the script by its path, which only the
# install step knows (the prefix of `cmake --install --prefix` or of the package); it is written in
# a folder of that destination's own, so that installs side by side never take each other's.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/tollvane-nightly DESTINATION ${TV_PROGRAM_DIR}
        COMPONENT nightly)
install(CODE "
    set(TV_NIGHTLY_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${TV_PROGRAM_DIR}/tollvane-nightly\")
    set(TV_README \"\${CMAKE_INSTALL_PREFIX}/share/doc/tollvane/README.md\")
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
        set(TV_NIGHTLY_OPTIONS /etc/tollvane/nightly/%I.conf)
    else()
        set(TV_NIGHTLY_OPTIONS \"\${CMAKE_INSTALL_PREFIX}/etc/tollvane/nightly/%I.conf\")
    endif()
    string(MD5 destination \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(service \"${links}/\${destination}/tollvane-nightly@.service\")
    configure_file(\"${PROJECT_SOURCE_DIR}/packaging/systemd/tollvane-nightly@.service.in\" \"\${service}\" @ONLY)
    file(INSTALL \"\${service}\" \"${PROJECT_SOURCE_DIR}/packaging/systemd/tollvane-nightly@.timer\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/system\")"
        COMPONENT nightly)

# Everything the install step takes, built: `make demo` builds this alone.
add_custom_target(installed_programs)
add_dependencies(installed_programs tollvane pscc tv_kit adkctl adkprobe psrun install_docs)

# The Debian package (`make package`): the same layout below /usr, its dependencies taken from the
# libraries the programs and the kit link. The programs are stripped into it; their debug
# information goes into tollvane-dbgsym_<version>_amd64.ddeb, in files named by each program's
# build id below /usr/lib/debug/.build-id/, where gdb and debuginfod look.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tollvane)
set(CPACK_PACKAGE_VENDOR Brismark)
set(CPACK_PACKAGE_CONTACT "Brismark <support@brismark.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://www.brismark.example/tollvane)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "moves business data between a company database and XML files")
# The extended description, its lines as Debian's control file takes them (at most 80 columns),
# without double quotes, which CPack does not carry over.
set(CPACK_PACKAGE_DESCRIPTION [[
Tollvane imports and exports the records of a Swedish business system's
companies (customers, suppliers, articles, prices, orders, offers, invoices
and the rest) as XML interchange files. Every import and export job is a
script in a Pascal dialect that Tollvane compiles and runs in its own script
engine; the setup run, tollvane /setup, gives each user the default job
scripts. Operators run the jobs from a small window, from the command line
(/import, /export, /runscript) or from the business system's integration
menu, and a systemd timer runs the import and the export of an instance each
night.

The package brings a stand-in for the business system's integration kit,
which keeps a company in SQLite, and the tools adkctl (makes and edits
companies of the stand-in), adkprobe (reads and changes records as the jobs
do), psrun (runs a script) and pscc (compiles one and lists its code).
]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebugPackage.cmake)
# What the program opens at the first connection that needs it rather than links, and the
# dependencies found from the programs' links therefore miss: the embedded database's library and
# the ODBC driver manager.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsqlite3-0, libodbc2")
# What the program loads by name rather than links: the ODBC driver of the time-reporting database
# on a server, the toolkit's Swedish texts, the desktop's opener of a work folder; and the reader
# of the manual pages, which the nightly service names as its documentation (without it `man` is
# missing, and `systemd-analyze verify` of the units fails on that entry).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tdsodbc, qt6-translations-l10n, xdg-utils, man-db")
include(CPack)
