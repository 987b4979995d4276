# The help files: one Qt Help file per language, built from data/help/<Language>/ (the topics) and
# data/help/help.css by qhelpgenerator, into <build>/help/<Language>.qch and installed beside the
# language files. The topic list and the project file are made by HelpProject.cmake.
find_package(Qt6 REQUIRED COMPONENTS ToolsTools)
set(KIVOCPS_HELP_DIR ${CMAKE_BINARY_DIR}/help)
file(GLOB help_languages CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/data/help ${CMAKE_SOURCE_DIR}/data/help/*)
set(help_files)
foreach(language IN LISTS help_languages)
  if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/data/help/${language})
    continue()
  endif()
  file(GLOB topics CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/help/${language}/*)
  set(stage ${KIVOCPS_HELP_DIR}/${language})
  set(qch ${KIVOCPS_HELP_DIR}/${language}.qch)
  add_custom_command(OUTPUT ${qch}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/data/help -DLANGUAGE=${language} -DSTAGE=${stage}
            -P ${CMAKE_SOURCE_DIR}/cmake/HelpProject.cmake
    COMMAND Qt6::qhelpgenerator ${stage}/${language}.qhp -o ${qch}
    DEPENDS ${topics} ${CMAKE_SOURCE_DIR}/data/help/help.css ${CMAKE_SOURCE_DIR}/cmake/HelpProject.cmake
    COMMENT "Help file ${language}.qch"
    VERBATIM)
  list(APPEND help_files ${qch})
endforeach()
add_custom_target(kivo_help ALL DEPENDS ${help_files})
install(FILES ${help_files} DESTINATION ${KIVOCPS_DATA_SUBDIR}/help)
