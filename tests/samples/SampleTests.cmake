# tolvar-parse as a user meets it: the committed sample, errors, missing
# files, arguments naming other schemes, usage errors, help and version,
# standard input, messages in the locale, both APIs (also on a validated
# document), several files, every scanner, refused external reads, schema
# validation and loaded schemas.
if(TARGET tolvar-parse)
    foreach(case catalog fatal missing schemes usage help version stdin locale apis validated mixed scanners noexternal
        schema loadgrammar)
        add_test(NAME TolvarParse.${case}
            COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/samples/tolvar-parse-case.sh
                $<TARGET_FILE:tolvar-parse> ${PROJECT_SOURCE_DIR}/samples/data ${case} ${PROJECT_VERSION})
        set_tests_properties(TolvarParse.${case} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)
    endforeach()
endif()

# The README's code is the text of the samples it shows.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
    add_test(NAME Readme.CodeIsTheSamplesText
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/samples/check-readme-code.py ${PROJECT_SOURCE_DIR})
endif()
