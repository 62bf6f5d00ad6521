# The W3C conformance collections (xmltest, sun, oasis) through tolvar-parse
# with the well-formedness scanner, and again with the default scanner
# against xmlconf-dtd.expected. A run fails when a case outside
# xmlconf-wf.expected fails, and when a listed case passes (it then leaves
# the list); its output gives the pass rates.
get_filename_component(TOLVAR_XMLCONF_DEFAULT "${PROJECT_SOURCE_DIR}/../shared/conformance/xmlconf" ABSOLUTE)
set(TOLVAR_XMLCONF_DIR "${TOLVAR_XMLCONF_DEFAULT}" CACHE PATH "The xmlconf conformance suite, beside its runner xmlconf.py")

find_package(Python3 COMPONENTS Interpreter)
if(NOT TARGET tolvar-parse)
    message(STATUS "Conformance run: the samples are not built, no test registered")
elseif(NOT EXISTS "${TOLVAR_XMLCONF_DIR}/xmlconf.xml" OR NOT EXISTS "${TOLVAR_XMLCONF_DIR}/../xmlconf.py")
    message(STATUS "Conformance run: no suite at ${TOLVAR_XMLCONF_DIR} (set TOLVAR_XMLCONF_DIR), no test registered")
elseif(NOT Python3_Interpreter_FOUND)
    message(STATUS "Conformance run: no Python 3, no test registered")
else()
    # One run of the collections through tolvar-parse with the scanner
    # given, against its list of expected failures.
    function(tolvar_conformance_run name scanner expected)
        add_test(NAME ${name}
            COMMAND ${Python3_EXECUTABLE} ${TOLVAR_XMLCONF_DIR}/../xmlconf.py
                --suite ${TOLVAR_XMLCONF_DIR}
                --only xmltest,sun,oasis
                --cmd "${CMAKE_CURRENT_SOURCE_DIR}/conformance/xmlconf-parse.sh ${scanner} $<TARGET_FILE:tolvar-parse> {validate} {ns} {file}"
                --expect-fail ${CMAKE_CURRENT_SOURCE_DIR}/conformance/${expected}
                --jobs 4)
        set_tests_properties(${name} PROPERTIES
            FAIL_REGULAR_EXPRESSION "now passing|REGRESSIONS"
            TIMEOUT 600)
    endfunction()
    tolvar_conformance_run(Conformance.XMLConfWellFormedness WFXMLScanner xmlconf-wf.expected)
    # The default scanner reads DTDs, expands their entities and validates.
    tolvar_conformance_run(Conformance.XMLConfDTD default xmlconf-dtd.expected)
endif()

# The Sun and Boeing sets of the W3C XML Schema test suite through
# tolvar-parse: each schema test loads its documents with --load-grammar
# and full checking, each instance test validates its document after them.
# The run fails when a case outside xsts.expected fails, and when a listed
# case passes.
get_filename_component(TOLVAR_XSTS_DEFAULT "${PROJECT_SOURCE_DIR}/../shared/conformance/xsts" ABSOLUTE)
set(TOLVAR_XSTS_DIR "${TOLVAR_XSTS_DEFAULT}" CACHE PATH "The XML Schema test suite, beside its runner xsts.py")
if(NOT TARGET tolvar-parse)
    message(STATUS "Schema conformance run: the samples are not built, no test registered")
elseif(NOT EXISTS "${TOLVAR_XSTS_DIR}/suite.xml" OR NOT EXISTS "${TOLVAR_XSTS_DIR}/../xsts.py")
    message(STATUS "Schema conformance run: no suite at ${TOLVAR_XSTS_DIR} (set TOLVAR_XSTS_DIR), no test registered")
elseif(NOT Python3_Interpreter_FOUND)
    message(STATUS "Schema conformance run: no Python 3, no test registered")
else()
    set(xsts_parse "${CMAKE_CURRENT_SOURCE_DIR}/conformance/xsts-parse.sh")
    add_test(NAME Conformance.XSTS
        COMMAND ${Python3_EXECUTABLE} ${TOLVAR_XSTS_DIR}/../xsts.py
            --suite ${TOLVAR_XSTS_DIR}
            --schema-cmd "${xsts_parse} schema $<TARGET_FILE:tolvar-parse> {schemas}"
            --instance-cmd "${xsts_parse} instance $<TARGET_FILE:tolvar-parse> {schemas} {instance}"
            --expect-fail ${CMAKE_CURRENT_SOURCE_DIR}/conformance/xsts.expected
            --jobs 4)
    set_tests_properties(Conformance.XSTS PROPERTIES TIMEOUT 900)
endif()
