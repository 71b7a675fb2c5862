# The browser build's page, in KICKBACK_WEB_OUT (build/web): index.html (the
# game's own page, web/index.html), kickback.js and kickback.wasm (the
# game), and kickback.data (the content and the font, packed).
set(KICKBACK_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page is written")
set(KICKBACK_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)

set_target_properties(kickback PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${KICKBACK_WEB_OUT}")
target_link_options(kickback PRIVATE
  # WebGL 2 only: the renderer draws OpenGL ES 3.0.
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sEXIT_RUNTIME=0
  # SDL's audio calls these from its own JavaScript.
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/sdl_support.js" -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=kickback_sdl_support
  # The store's folder is kept in IndexedDB (the page mounts it).
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','allocateUTF8','UTF8ToString','addRunDependency','removeRunDependency']"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${KICKBACK_WEB_FONT}@/fonts/DejaVuSans.ttf")
# The link packs the content: a changed content file packs it again.
file(GLOB_RECURSE KICKBACK_WEB_CONTENT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_property(TARGET kickback APPEND PROPERTY LINK_DEPENDS ${KICKBACK_WEB_FONT} ${CMAKE_SOURCE_DIR}/web/sdl_support.js ${KICKBACK_WEB_CONTENT})
# Copied whenever they change (a change reruns the configure step).
configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${KICKBACK_WEB_OUT}/index.html COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/kickback.svg ${KICKBACK_WEB_OUT}/kickback.svg COPYONLY)
