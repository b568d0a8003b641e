# Who makes Zarvo and which release this is, in one place for the package, its copyright
# file and changelog, and the metainfo.
set(ZARVO_DEVELOPERS "The Zarvo developers")
set(ZARVO_MAINTAINER_ADDRESS maintainers@zarvo.org)
set(ZARVO_MAINTAINER "Zarvo developers <${ZARVO_MAINTAINER_ADDRESS}>")
set(ZARVO_COPYRIGHT "2026 ${ZARVO_DEVELOPERS}")

# NEWS is the one record of the releases: the metainfo's releases and the package's changelog
# are made from it, and a build whose version has no entry at the top fails to configure, so
# that no release goes out undated.
set(ZARVO_NEWS ${PROJECT_SOURCE_DIR}/NEWS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZARVO_NEWS})

file(STRINGS ${ZARVO_NEWS} news_headings REGEX "^Zarvo [0-9]")
set(ZARVO_RELEASES)
foreach(heading IN LISTS news_headings)
  if(NOT heading MATCHES "^Zarvo ([0-9]+\\.[0-9]+(\\.[0-9]+)?) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
    message(FATAL_ERROR "NEWS: a heading reads '${heading}', not 'Zarvo VERSION (YYYY-MM-DD)'")
  endif()
  list(APPEND ZARVO_RELEASES "${CMAKE_MATCH_1}=${CMAKE_MATCH_3}")
endforeach()

if(NOT ZARVO_RELEASES)
  message(FATAL_ERROR "NEWS names no release")
endif()
list(GET ZARVO_RELEASES 0 newest)
string(REPLACE "=" ";" newest "${newest}")
list(GET newest 0 news_version)
list(GET newest 1 ZARVO_RELEASE_DATE)
if(NOT news_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "NEWS opens with ${news_version}, the build is ${PROJECT_VERSION}")
endif()
