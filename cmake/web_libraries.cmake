# The libraries of the browser build, from the folder scripts/build-web-deps
# fills (KICKBACK_WEB_DEPS: its include/ and lib/). The browser itself stands
# in for two desktop ones: WebGL 2 for the GL loader (epoxy) and the font
# packed with the page for fontconfig. No threads: the page needs no
# SharedArrayBuffer.
set(KICKBACK_WEB_DEPS "" CACHE PATH "The web libraries' folder (scripts/build-web-deps prints it)")
if(NOT EXISTS "${KICKBACK_WEB_DEPS}/.complete")
  message(FATAL_ERROR "KICKBACK_WEB_DEPS='${KICKBACK_WEB_DEPS}' is not a folder built by scripts/build-web-deps")
endif()

add_library(kickback_web_libraries INTERFACE)
target_include_directories(kickback_web_libraries SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/web/include
  ${KICKBACK_WEB_DEPS}/include ${KICKBACK_WEB_DEPS}/include/SDL2 ${KICKBACK_WEB_DEPS}/include/bullet
  ${KICKBACK_WEB_DEPS}/include/freetype2)
# Bullet's three, in link order; SDL_mixer before SDL.
foreach(lib BulletDynamics BulletCollision LinearMath SDL2_mixer SDL2 freetype sqlite3 yaml-cpp fmt)
  target_link_libraries(kickback_web_libraries INTERFACE ${KICKBACK_WEB_DEPS}/lib/lib${lib}.a)
endforeach()
set(KICKBACK_LIBRARIES kickback_web_libraries)
set(KICKBACK_CLI_LIBRARY kickback_web_libraries)

# The game catches exceptions (a content file that does not parse, a thread
# that cannot start) in a few places only. The browser's exceptions are
# JavaScript's: a function that could catch, or only unwind (run a
# destructor), makes each of its calls a trip out to JavaScript and back,
# the frame's largest cost. So only the files that catch compile their
# catching in (an empty list allows it everywhere in the file); elsewhere no
# function catches (the list names none that exists), and an exception passes
# through to the catch without running destructors on its way, as it only
# comes from loading a file or starting a thread.
add_compile_options(-fexceptions "-sEXCEPTION_CATCHING_ALLOWED=[kb_no_function]")
# Set once the folders that list these files have been read (a file's
# properties belong to the folder whose targets compile it).
cmake_language(DEFER CALL set_source_files_properties
  ${CMAKE_SOURCE_DIR}/src/app/command_line.cpp ${CMAKE_SOURCE_DIR}/src/engine/content/yaml_node.cpp
  ${CMAKE_SOURCE_DIR}/src/engine/platform/store_writer.cpp ${CMAKE_SOURCE_DIR}/src/engine/platform/outbox_writer.cpp
  DIRECTORY ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/engine
  PROPERTIES COMPILE_OPTIONS "-sEXCEPTION_CATCHING_ALLOWED=[]")
# Its coroutines are found under their older name (web/include/coroutine).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
