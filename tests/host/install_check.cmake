# Installs the build into a scratch prefix and runs the installed game there: it
# must find its assets from where it is installed, not in the source tree. A scene
# that exists only in the installed copy proves which assets it read. Scenes only
# the tests load stay out, and the font is the system's, not a copy.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(share "${PREFIX}/share/games/sugarspoon")
foreach(f games/sugarspoon share/games/sugarspoon/assets/scenes/1.MainMenu.json
    share/games/sugarspoon/assets/scenes/AdsTestPanel.json
    share/applications/com.sugarspoon.desserts.desktop share/metainfo/com.sugarspoon.desserts.metainfo.xml
    share/icons/hicolor/scalable/apps/sugarspoon.svg share/icons/hicolor/48x48/apps/sugarspoon.png
    share/icons/hicolor/256x256/apps/sugarspoon.png share/man/man6/sugarspoon.6.gz
    share/doc/sugarspoon/copyright share/doc/sugarspoon/changelog.gz)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(GLOB_RECURSE fonts "${PREFIX}/*.otf" "${PREFIX}/*.ttf")
if(EXISTS "${share}/assets/scenes/Demo.json" OR fonts)
  message(FATAL_ERROR "installed what the game does not ship: the test scene Demo or a font copy ${fonts}")
endif()
file(READ "${share}/assets/scenes/scenes.json" list)
if(list MATCHES "\"Demo\"" OR NOT list MATCHES "\"AdsTestPanel\"")
  message(FATAL_ERROR "the installed scene list still names the test scene Demo, or lost AdsTestPanel: ${list}")
endif()
file(WRITE "${share}/assets/scenes/scenes.json" "{ \"scenes\": [\"InstalledOnly\"] }")
file(WRITE "${share}/assets/scenes/InstalledOnly.json"
  "{ \"camera\": { \"background\": \"#336699\" }, \"objects\": [ { \"name\": \"Label\", \"text\": { \"text\": \"installed\" } } ] }")
execute_process(COMMAND "${PREFIX}/games/sugarspoon" --headless --fixed-step --frames 2 --scene InstalledOnly
    --data-dir "${PREFIX}/data" --capture "1:${PREFIX}/shot.png"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS "${PREFIX}/shot.png")
  message(FATAL_ERROR "the installed game did not run from its own assets (status ${rc}): ${err}")
endif()
if(err MATCHES "Text: ")
  message(FATAL_ERROR "the installed game did not find the system's Comic Neue: ${err}")
endif()
# The translations in the locale folder, found from where the game is installed:
# a broken installed catalog is named, which shows it was the one read first.
set(catalog "${PREFIX}/share/locale/de/LC_MESSAGES/sugarspoon.mo")
if(NOT EXISTS "${catalog}")
  message(FATAL_ERROR "not installed: share/locale/de/LC_MESSAGES/sugarspoon.mo")
endif()
file(WRITE "${catalog}" "not a catalog")
execute_process(COMMAND "${PREFIX}/games/sugarspoon" --headless --fixed-step --frames 2 --scene InstalledOnly
    --data-dir "${PREFIX}/data" --lang de
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err MATCHES "Language: ${catalog}: not a gettext catalog")
  message(FATAL_ERROR "the installed game did not read its own catalog first (status ${rc}): ${err}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
