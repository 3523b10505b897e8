# What `cmake --install` puts in place and the Debian package that `cpack -G DEB` builds from
# it: the program, its man page and the shell completions for bash, zsh and fish, each where
# that shell looks for the completions of installed programs.
include(GNUInstallDirs)

install(TARGETS zelkpick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian keeps man pages compressed, without a time stamp that would change the package.
set(ZELKPICK_MAN_PAGE ${CMAKE_BINARY_DIR}/zelkpick.1.gz)
add_custom_command(OUTPUT ${ZELKPICK_MAN_PAGE}
    COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/docs/zelkpick.1 > ${ZELKPICK_MAN_PAGE}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/zelkpick.1
    VERBATIM)
add_custom_target(zelkpick_man_page ALL DEPENDS ${ZELKPICK_MAN_PAGE})
install(FILES ${ZELKPICK_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES completions/zelkpick.bash RENAME zelkpick
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES completions/_zelkpick DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES completions/zelkpick.fish
    DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelkpick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "zelkpick maintainers <zelkpick@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "lottery simulator for the terminal, with a headless odds explorer")
set(CPACK_PACKAGE_DESCRIPTION
    "zelkpick draws six numbers of 46 until a draw matches the six typed in, on an 80x25 colour\n\
text screen. Headless it plays any game with several tickets and money options, runs large\n\
studies on every core with a counter-based generator, and reports in text, JSON and charts.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the binary links (cairo, ALSA, the C++ runtime), found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
