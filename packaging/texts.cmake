# The texts about the program, written once, in debian/control (summary,
# description, home page) and debian/changelog (the release: its version,
# date, note and developers), and read from there for the files packaging/
# makes and for the program's --help (ui/). Included by the top-level
# CMakeLists.txt.
set(control_file ${PROJECT_SOURCE_DIR}/debian/control)
set(changelog_file ${PROJECT_SOURCE_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${control_file} ${changelog_file})

# debian/control: the summary on the binary package's Description line, and
# its extended description, paragraphs of lines split by " ." lines.
file(STRINGS ${control_file} control_lines)
set(in_description OFF)
set(paragraph "")
set(paragraphs "")
foreach(line IN LISTS control_lines)
    if(line MATCHES "^Homepage: (.*)$")
        set(QUENNET_HOMEPAGE "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^Description: (.*)$")
        set(QUENNET_SUMMARY "${CMAKE_MATCH_1}")
        set(in_description ON)
    elseif(in_description AND line STREQUAL " .")
        list(APPEND paragraphs "${paragraph}")
        set(paragraph "")
    elseif(in_description AND line MATCHES "^ (.*)$")
        string(APPEND paragraph " ${CMAKE_MATCH_1}")
    else()
        set(in_description OFF)
    endif()
endforeach()
list(APPEND paragraphs "${paragraph}")
list(TRANSFORM paragraphs STRIP)
if(NOT QUENNET_SUMMARY OR NOT QUENNET_HOMEPAGE OR paragraphs STREQUAL "")
    message(FATAL_ERROR "${control_file}: no Homepage, Description or extended description")
endif()
list(JOIN paragraphs "</p>\n    <p>" QUENNET_DESCRIPTION_XML)
set(QUENNET_DESCRIPTION_XML "    <p>${QUENNET_DESCRIPTION_XML}</p>")
list(JOIN paragraphs "\n.PP\n" QUENNET_DESCRIPTION_MAN)

# debian/changelog: the newest entry, whose upstream version must be the
# project's.
file(READ ${changelog_file} changelog)
if(NOT changelog MATCHES "^[a-z0-9.+-]+ \\(([^)-]+)-[^)]+\\)[^\n]*\n\n  \\* ([^\n]*)\n\n -- ([^<]*[^< ]) <[^>]*>  ([^\n]*)\n")
    message(FATAL_ERROR "${changelog_file}: no entry of a version, a note and a trailer")
endif()
set(changelog_version "${CMAKE_MATCH_1}")
set(QUENNET_RELEASE_NOTE "${CMAKE_MATCH_2}")
set(QUENNET_DEVELOPER "${CMAKE_MATCH_3}")
set(changelog_date "${CMAKE_MATCH_4}")
if(NOT changelog_version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${changelog_file} is of version ${changelog_version}, "
                        "the project of ${PROJECT_VERSION}")
endif()
execute_process(COMMAND date -u +%F -d "${changelog_date}"
                OUTPUT_VARIABLE QUENNET_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

# The developers' reverse-DNS id, the prefix of the application id.
string(REGEX REPLACE "\\.[^.]*$" "" QUENNET_DEVELOPER_ID ${QUENNET_APPLICATION_ID})
# Where the project publishes docs/screenshot.png for software centres.
set(QUENNET_SCREENSHOT_URL "${QUENNET_HOMEPAGE}screenshot.png")

