# Where `cmake --install` and the Debian package put the game, as Debian installs
# games: the program in games/, its data in share/games/sugarspoon/; the menu
# entry, metainfo, icons, manual page and documents where every desktop looks
# (GNUInstallDirs). Paths are under the install prefix; the program finds its data
# from where it runs, by SUGARSPOON_DATA_FROM_BIN, so any prefix works.
#   SUGARSPOON_INSTALL_BINDIR   games                     the program
#   SUGARSPOON_INSTALL_DATADIR  share/games/sugarspoon    assets/ (and what joins it later)
# Translations go to CMAKE_INSTALL_LOCALEDIR (share/locale), as every program's; the
# program finds them as it finds its data, by a path relative to its own folder
# (file(RELATIVE_PATH) as below).
include(GNUInstallDirs)
set(SUGARSPOON_INSTALL_BINDIR games CACHE STRING "Folder of the installed program, under the prefix")
set(SUGARSPOON_INSTALL_DATADIR share/games/sugarspoon CACHE STRING "Folder of the installed game data, under the prefix")
file(RELATIVE_PATH SUGARSPOON_DATA_FROM_BIN /prefix/${SUGARSPOON_INSTALL_BINDIR} /prefix/${SUGARSPOON_INSTALL_DATADIR})
file(RELATIVE_PATH SUGARSPOON_LOCALE_FROM_BIN /prefix/${SUGARSPOON_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LOCALEDIR})
