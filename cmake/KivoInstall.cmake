# The installation tree comes from data/ and the machine hive is written beside it at install time
# (cmake --install build --prefix /some/where).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${KIVOCPS_DATA_SUBDIR})
set(KIVOCPS_MACHINE_HIVE_TEMPLATE ${CMAKE_SOURCE_DIR}/cmake/machine-hive.ini.in)
# InstallPath is relative to the hive's own folder, so a moved installation keeps working.
file(RELATIVE_PATH KIVOCPS_RELATIVE_INSTALL_PATH /prefix/${KIVOCPS_HIVE_SUBDIR} /prefix/${KIVOCPS_DATA_SUBDIR})
install(CODE "
  set(prefix \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(KIVOCPS_INSTALL_PATH \"${KIVOCPS_RELATIVE_INSTALL_PATH}\")
  configure_file(\"${KIVOCPS_MACHINE_HIVE_TEMPLATE}\" \"\${prefix}/${KIVOCPS_HIVE_SUBDIR}/machine.ini\" @ONLY)
  message(STATUS \"Machine hive: \${prefix}/${KIVOCPS_HIVE_SUBDIR}/machine.ini\")
")
