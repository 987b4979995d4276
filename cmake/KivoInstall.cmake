# The installation tree comes from data/ and the machine hive is written beside it at install time
# (cmake --install build --prefix /some/where). An installation to /usr keeps it in /etc, where the
# program looks for it then; the prefix is known only at install time (cpack chooses its own).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${KIVOCPS_DATA_SUBDIR})
set(KIVOCPS_MACHINE_HIVE_TEMPLATE ${CMAKE_SOURCE_DIR}/cmake/machine-hive.ini.in)
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(hive_dir /etc/kivocps)
  else()
    set(hive_dir \"\${CMAKE_INSTALL_PREFIX}/${KIVOCPS_HIVE_SUBDIR}\")
  endif()
  # InstallPath is relative to the hive's own folder, so a moved installation keeps working.
  file(RELATIVE_PATH KIVOCPS_INSTALL_PATH \"\${hive_dir}\" \"\${CMAKE_INSTALL_PREFIX}/${KIVOCPS_DATA_SUBDIR}\")
  configure_file(\"${KIVOCPS_MACHINE_HIVE_TEMPLATE}\" \"\$ENV{DESTDIR}\${hive_dir}/machine.ini\" @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  message(STATUS \"Machine hive: \$ENV{DESTDIR}\${hive_dir}/machine.ini\")
")
