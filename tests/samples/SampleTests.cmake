# tolvar-parse as a user meets it: the committed sample, errors, missing
# files, usage errors, both APIs (also on a validated document), several
# files, every scanner.
if(TARGET tolvar-parse)
    foreach(case catalog fatal missing usage apis validated mixed scanners)
        add_test(NAME TolvarParse.${case}
            COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/samples/tolvar-parse-case.sh
                $<TARGET_FILE:tolvar-parse> ${PROJECT_SOURCE_DIR}/samples/data ${case})
        set_tests_properties(TolvarParse.${case} PROPERTIES TIMEOUT 60)
    endforeach()
endif()
