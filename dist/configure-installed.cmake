# Runs inside `cmake --install`: writes the desktop entry and the relay's unit with the full
# paths of the programs under the prefix being installed to.
cmake_path(ABSOLUTE_PATH OMENS_BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
           OUTPUT_VARIABLE bin_folder)
set(OMENS_CLIENT_EXE "${bin_folder}/omens")
set(OMENS_RELAY_EXE "${bin_folder}/omens-relay")
configure_file("${OMENS_DIST_SOURCE}/omens-and-graces.desktop.in"
               "${OMENS_DIST_BINARY}/omens-and-graces.desktop" @ONLY)
configure_file("${OMENS_DIST_SOURCE}/omens-relay.service.in"
               "${OMENS_DIST_BINARY}/omens-relay.service" @ONLY)
