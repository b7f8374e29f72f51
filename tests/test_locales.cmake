# The locales of the tests: the pinned list (test_locales.txt) and every locale
# of Debian's locales-all, unpacked into the build tree by the target
# locales_all. Tests reach them through LOCPATH alone; nothing is installed on
# the system.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/test_locales.txt QUENNET_TEST_LOCALES REGEX "^[^#]")

# Unpacks the Debian package `package` into the build tree's `directory`
# when it is not there yet; `expect` is a glob of what it must hold.
function(quennet_unpacked_package target package directory expect)
    add_custom_command(OUTPUT ${directory}/unpacked
        COMMAND ${CMAKE_COMMAND} -DPACKAGE=${package} -DDESTINATION=${directory}
                -DEXPECT=${expect} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/unpack_debian_package.cmake
        COMMAND ${CMAKE_COMMAND} -E touch ${directory}/unpacked
        DEPENDS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/unpack_debian_package.cmake
        COMMENT "Unpacking Debian's ${package} into the build tree")
    add_custom_target(${target} ALL DEPENDS ${directory}/unpacked)
endfunction()

set(QUENNET_LOCALE_TREE ${PROJECT_BINARY_DIR}/locales-all/usr/lib/locale)
quennet_unpacked_package(locales_all locales-all ${PROJECT_BINARY_DIR}/locales-all
                         usr/lib/locale/*/LC_MONETARY)

# For the test programs: where the list is (tests/test_locales.h reads it).
add_library(quennet_test_locales INTERFACE)
target_compile_definitions(quennet_test_locales INTERFACE
    QUENNET_TEST_LOCALES_FILE="${CMAKE_CURRENT_LIST_DIR}/test_locales.txt")
target_include_directories(quennet_test_locales INTERFACE ${PROJECT_SOURCE_DIR})
