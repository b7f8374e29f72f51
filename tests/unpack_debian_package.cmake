# Run as `cmake -DPACKAGE=name -DDESTINATION=dir -DEXPECT=glob -P
# unpack_debian_package.cmake`: unpacks the Debian package `name` into `dir`
# with dpkg -x and checks that files matching `glob` (relative to `dir`) came
# out. The package comes from apt's cache when it is there, or else is fetched
# with `apt-get download` (no root needed). Nothing is installed on the system.
cmake_minimum_required(VERSION 3.25)

file(GLOB cached /var/cache/apt/archives/${PACKAGE}_*.deb)
if(cached)
    list(SORT cached COMPARE NATURAL)
    list(GET cached -1 deb)
else()
    set(download ${DESTINATION}-download)
    file(REMOVE_RECURSE ${download})
    file(MAKE_DIRECTORY ${download})
    execute_process(COMMAND apt-get download -q ${PACKAGE}
        WORKING_DIRECTORY ${download} RESULT_VARIABLE failed)
    file(GLOB deb ${download}/${PACKAGE}_*.deb)
    if(failed OR NOT deb)
        message(FATAL_ERROR "apt-get download ${PACKAGE} failed; run scripts/setup "
                            "(or apt-get update) and build again")
    endif()
endif()

file(REMOVE_RECURSE ${DESTINATION})
execute_process(COMMAND dpkg -x ${deb} ${DESTINATION} RESULT_VARIABLE failed)
file(GLOB found ${DESTINATION}/${EXPECT})
if(failed OR NOT found)
    message(FATAL_ERROR "${deb} unpacked nothing like ${EXPECT} into ${DESTINATION}")
endif()
list(LENGTH found count)
message(STATUS "${PACKAGE}: ${count} of ${EXPECT} in ${DESTINATION}")
