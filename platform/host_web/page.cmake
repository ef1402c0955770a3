# The web page: sugarspoon.html with its .js, .wasm, .worker.js and .data (the
# assets and the font, preloaded into the page's file system). Included by
# app/CMakeLists.txt in the browser build.
set_target_properties(sugarspoon PROPERTIES SUFFIX .html)
set(SUGARSPOON_WEB_SHELL ${CMAKE_SOURCE_DIR}/platform/host_web/shell.html)
set_property(TARGET sugarspoon APPEND PROPERTY LINK_DEPENDS ${SUGARSPOON_WEB_SHELL})
target_link_options(sugarspoon PRIVATE
  # The worker threads start from a pool made while the page loads (a thread made
  # later would start only once the frame has ended, too late for one that is waited for).
  "SHELL:-sPTHREAD_POOL_SIZE=24"
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456 -sMAXIMUM_MEMORY=2147483648
  -sTOTAL_STACK=1048576 -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -lidbfs.js -fexceptions
  "SHELL:-sEXPORTED_RUNTIME_METHODS=[FS,ENV,addRunDependency,removeRunDependency]"
  # SDL's sound calls this page helper, which lets the sound start on the first tap.
  "SHELL:-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/platform/host_web/library_funcs.json"
  -sENVIRONMENT=web,worker -sMINIFY_HTML=0
  "SHELL:--shell-file ${SUGARSPOON_WEB_SHELL}"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--exclude-file *.md"
  "SHELL:--preload-file ${SUGARSPOON_FONT_DIR}/ComicNeue-Bold.otf@/fonts/ComicNeue-Bold.otf"
  "SHELL:--preload-file ${SUGARSPOON_FONT_DIR}/ComicNeue-Regular.otf@/fonts/ComicNeue-Regular.otf")
