# cmake -DSOURCE=data/help -DLANGUAGE=German -DSTAGE=<dir> -P HelpProject.cmake
# Copies the topics of one language and the style sheet into STAGE and writes STAGE/LANGUAGE.qhp for
# qhelpgenerator: the contents follow the topic order below, each topic's <h1> a chapter and each
# <h2 id="..."> a section of it; every heading is an index keyword. Every language has the same topic
# files, named as the help map names them.
cmake_minimum_required(VERSION 3.25)
set(topics index gettingstarted radioinfo generalsettings audiosettings buttons rffrequency channels channel
           scanlist customizedpl customizeddpl troubleshooting cable)
set(source ${SOURCE}/${LANGUAGE})
file(GLOB present RELATIVE ${source} ${source}/*)
foreach(file IN LISTS present)
  string(REGEX REPLACE "\\.htm$" "" name "${file}")
  if(NOT name IN_LIST topics)
    message(FATAL_ERROR "${source}/${file}: not a topic of the help (the list is in ${CMAKE_CURRENT_LIST_FILE})")
  endif()
endforeach()

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(COPY ${SOURCE}/help.css DESTINATION ${STAGE})
set(toc "")
set(keywords "")
set(files "      <file>help.css</file>\n")
foreach(topic IN LISTS topics)
  set(file ${topic}.htm)
  if(NOT EXISTS ${source}/${file})
    message(FATAL_ERROR "${source}/${file} is missing: every language has every topic")
  endif()
  file(COPY ${source}/${file} DESTINATION ${STAGE})
  file(READ ${source}/${file} text)
  string(REPLACE ";" "@SEMICOLON@" text "${text}") # entities end in ";", which a CMake list splits at
  if(NOT text MATCHES "<h1>([^<]+)</h1>")
    message(FATAL_ERROR "${source}/${file}: no <h1> title")
  endif()
  set(title "${CMAKE_MATCH_1}")
  string(APPEND files "      <file>${file}</file>\n")
  string(APPEND keywords "      <keyword name=\"${title}\" ref=\"${file}\"/>\n")
  string(REGEX MATCHALL "<h2 id=\"[a-z0-9]+\">[^<]+</h2>" sections "${text}")
  if(sections)
    string(APPEND toc "      <section title=\"${title}\" ref=\"${file}\">\n")
    foreach(section IN LISTS sections)
      string(REGEX MATCH "<h2 id=\"([a-z0-9]+)\">([^<]+)</h2>" _ "${section}")
      string(APPEND toc "        <section title=\"${CMAKE_MATCH_2}\" ref=\"${file}#${CMAKE_MATCH_1}\"/>\n")
      string(APPEND keywords "      <keyword name=\"${CMAKE_MATCH_2}\" ref=\"${file}#${CMAKE_MATCH_1}\"/>\n")
    endforeach()
    string(APPEND toc "      </section>\n")
  else()
    string(APPEND toc "      <section title=\"${title}\" ref=\"${file}\"/>\n")
  endif()
endforeach()

string(REPLACE "@SEMICOLON@" ";" toc "${toc}")
string(REPLACE "@SEMICOLON@" ";" keywords "${keywords}")
string(TOLOWER "${LANGUAGE}" lower)
file(WRITE ${STAGE}/${LANGUAGE}.qhp "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<QtHelpProject version=\"1.0\">
  <namespace>org.kivocps.cps.${lower}</namespace>
  <virtualFolder>doc</virtualFolder>
  <filterSection>
    <toc>
${toc}    </toc>
    <keywords>
${keywords}    </keywords>
    <files>
${files}    </files>
  </filterSection>
</QtHelpProject>
")
