# Runs inside `cmake --install`: installs Cards/, Rules/ and Wav/ for the prefix actually
# installed to. Under /usr they go to share/omens-and-graces, as a distribution keeps data apart
# from programs; under any other prefix beside the client in its own folder, so that folder
# stays whole (it can be copied or removed as one). The client finds either.
string(REGEX REPLACE "(.)/+$" "\\1" prefix "${CMAKE_INSTALL_PREFIX}")
if(prefix STREQUAL "/usr")
    set(pictures "${OMENS_DATADIR}/omens-and-graces")
else()
    set(pictures "${OMENS_APPDIR}")
endif()
cmake_path(ABSOLUTE_PATH pictures BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE)
foreach(folder Cards Rules Wav)
    set(files ${OMENS_ASSET_FILES})
    list(FILTER files INCLUDE REGEX "/${folder}/[^/]+$")
    file(INSTALL DESTINATION "${pictures}/${folder}" TYPE FILE FILES ${files})
endforeach()
