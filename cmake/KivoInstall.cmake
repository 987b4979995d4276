# The installation tree comes from data/; the machine hive is written at install time so that its
# InstallPath names the prefix actually used (cmake --install build --prefix /some/where).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${KIVOCPS_DATA_SUBDIR})
set(KIVOCPS_MACHINE_HIVE_TEMPLATE ${CMAKE_SOURCE_DIR}/cmake/machine-hive.ini.in)
install(CODE "
  set(prefix \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(KIVOCPS_INSTALL_PATH \"\${CMAKE_INSTALL_PREFIX}/${KIVOCPS_DATA_SUBDIR}\")
  configure_file(\"${KIVOCPS_MACHINE_HIVE_TEMPLATE}\" \"\${prefix}/${KIVOCPS_HIVE_SUBDIR}/machine.ini\" @ONLY)
  message(STATUS \"Machine hive: \${prefix}/${KIVOCPS_HIVE_SUBDIR}/machine.ini\")
")
