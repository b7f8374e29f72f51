# The locales of the tests: the pinned list (test_locales.txt) and every locale
# of Debian's locales-all, installed (a build dependency, debian/control) in
# its folder of one directory per locale. Tests reach them through LOCPATH
# alone, so that locales generated on the machine (locale-gen's archive) do
# not change what they see.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/test_locales.txt QUENNET_TEST_LOCALES REGEX "^[^#]")

set(QUENNET_LOCALE_TREE /usr/lib/locale CACHE PATH
    "The folder of locales-all's locales, one directory each, that the tests run with")
# A name's folder has the codeset as the C library writes it (.utf8), or none
# where UTF-8 is the locale's own (vi_VN).
foreach(locale IN LISTS QUENNET_TEST_LOCALES)
    string(REGEX REPLACE "\\.UTF-8$" "" base ${locale})
    if(NOT EXISTS ${QUENNET_LOCALE_TREE}/${base}.utf8/LC_MONETARY AND
       NOT EXISTS ${QUENNET_LOCALE_TREE}/${base}/LC_MONETARY)
        message(FATAL_ERROR "the tests' locale ${locale} is not in ${QUENNET_LOCALE_TREE}: "
                            "install locales-all (scripts/setup --test)")
    endif()
endforeach()

# For the test programs: where the list is (tests/test_locales.h reads it).
add_library(quennet_test_locales INTERFACE)
target_compile_definitions(quennet_test_locales INTERFACE
    QUENNET_TEST_LOCALES_FILE="${CMAKE_CURRENT_LIST_DIR}/test_locales.txt")
target_include_directories(quennet_test_locales INTERFACE ${PROJECT_SOURCE_DIR})
