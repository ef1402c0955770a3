# What the desktop, the package and the program each say about the game agrees:
# the window's class, the menu entry's file and StartupWMClass and the metainfo's
# id are one name; the version the program prints is the metainfo's newest
# release, the changelog's newest entry and the manual page's; the manual page
# describes every option --help lists.
#   cmake -DEXE=... -DSOURCE_DIR=... -DAPP_ID=... -DVERSION=... -P packaging_agrees.cmake
set(packaging "${SOURCE_DIR}/packaging")
set(problems "")
# Adds a problem unless `got` is `want`.
function(expect_same got want message)
  if(NOT got STREQUAL want)
    set(problems "${problems}\n  ${message}: \"${got}\", expected \"${want}\"" PARENT_SCOPE)
  endif()
endfunction()

set(desktop_file "${packaging}/${APP_ID}.desktop")
set(metainfo_file "${packaging}/${APP_ID}.metainfo.xml")
file(READ "${desktop_file}" desktop)
file(READ "${metainfo_file}" metainfo)
file(READ "${packaging}/changelog" changelog)
file(READ "${packaging}/man/sugarspoon.6" man)

string(REGEX MATCH "\nStartupWMClass=([^\n]*)" _ "${desktop}")
expect_same("${CMAKE_MATCH_1}" "${APP_ID}" "the menu entry's StartupWMClass (the window's class)")
string(REGEX MATCH "<id>([^<]*)</id>" _ "${metainfo}")
expect_same("${CMAKE_MATCH_1}" "${APP_ID}" "the metainfo's id")
string(REGEX MATCH "<launchable type=\"desktop-id\">([^<]*)</launchable>" _ "${metainfo}")
expect_same("${CMAKE_MATCH_1}" "${APP_ID}.desktop" "the metainfo's launchable")

string(REGEX MATCH "<release version=\"([^\"]*)\"" _ "${metainfo}")
expect_same("${CMAKE_MATCH_1}" "${VERSION}" "the metainfo's newest release")
string(REGEX MATCH "^sugarspoon \\(([^)]*)\\)" _ "${changelog}")
expect_same("${CMAKE_MATCH_1}" "${VERSION}" "the changelog's newest entry")
string(REGEX MATCH "\n\\.TH [^\n]*\"Sugar Spoon ([^\"]*)\"" _ "\n${man}")
expect_same("${CMAKE_MATCH_1}" "${VERSION}" "the manual page's version")

execute_process(COMMAND "${EXE}" --version RESULT_VARIABLE rc OUTPUT_VARIABLE printed ERROR_VARIABLE err)
expect_same("${rc} ${printed}${err}" "0 sugarspoon ${VERSION}\n" "sugarspoon --version's status and output")

execute_process(COMMAND "${EXE}" --help OUTPUT_VARIABLE help)
string(REPLACE ";" "," help "${help}")
string(REGEX MATCHALL "--[a-z][a-z-]*" options "${help}")
list(REMOVE_DUPLICATES options)
list(LENGTH options count)
if(count LESS 10)
  set(problems "${problems}\n  --help lists only ${count} options: ${help}")
endif()
string(REPLACE "\\-" "-" man_text "${man}")
foreach(option ${options})
  string(REGEX MATCH "\n\\.B[IR]? ([^\n]*, )?${option}( |\n)" found "${man_text}")
  if(NOT found)
    set(problems "${problems}\n  the manual page does not describe ${option}")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "the packaging disagrees with the program:${problems}")
endif()
