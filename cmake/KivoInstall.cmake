# The installation tree comes from data/ and the machine hive is written beside it at install time
# (cmake --install build --prefix /some/where). An installation to /usr keeps it in /etc, where the
# program looks for it then; the prefix is known only at install time (cpack chooses its own).
# The help sources are not installed: the help files built from them are (KivoHelp.cmake).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${KIVOCPS_DATA_SUBDIR} PATTERN help EXCLUDE)
set(KIVOCPS_MACHINE_HIVE_TEMPLATE ${CMAKE_SOURCE_DIR}/cmake/machine-hive.ini.in)
# InstallPath is relative to the hive's own folder, so a moved installation keeps working. The prefix
# may be relative (scripts/run.sh), so both paths are taken below made-up roots.
file(RELATIVE_PATH KIVOCPS_RELATIVE_INSTALL_PATH /prefix/${KIVOCPS_HIVE_SUBDIR} /prefix/${KIVOCPS_DATA_SUBDIR})
file(RELATIVE_PATH KIVOCPS_USR_INSTALL_PATH /etc/kivocps /usr/${KIVOCPS_DATA_SUBDIR})
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(hive_dir /etc/kivocps)
    set(KIVOCPS_INSTALL_PATH \"${KIVOCPS_USR_INSTALL_PATH}\")
  else()
    set(hive_dir \"\${CMAKE_INSTALL_PREFIX}/${KIVOCPS_HIVE_SUBDIR}\")
    set(KIVOCPS_INSTALL_PATH \"${KIVOCPS_RELATIVE_INSTALL_PATH}\")
  endif()
  configure_file(\"${KIVOCPS_MACHINE_HIVE_TEMPLATE}\" \"\$ENV{DESTDIR}\${hive_dir}/machine.ini\" @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  message(STATUS \"Machine hive: \$ENV{DESTDIR}\${hive_dir}/machine.ini\")
")
