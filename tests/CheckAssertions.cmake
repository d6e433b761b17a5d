# Fails when a test source uses Qt Test's assertion macros. Every test program here is a
# GoogleTest program, where those macros return quietly on failure and so never fail a test.
# Use GoogleTest's assertions instead, e.g. EXPECT_TRUE(QTest::qWaitFor(...)).
#   cmake -DTESTS_DIR=<folder> -P CheckAssertions.cmake
if(NOT TESTS_DIR)
    message(FATAL_ERROR "TESTS_DIR is not set")
endif()
file(GLOB_RECURSE sources "${TESTS_DIR}/*.cpp" "${TESTS_DIR}/*.h")
set(found "")
foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "Q(VERIFY|COMPARE|TRY_[A-Z_]+|FAIL|SKIP|EXPECT_FAIL|FETCH|TEST)[A-Z0-9_]*[ \t]*\\(")
    foreach(line IN LISTS lines)
        # Only whole macro names count, not a longer identifier that ends in one.
        if(line MATCHES "(^|[^A-Za-z0-9_])Q(VERIFY|COMPARE|TRY_[A-Z_]+|FAIL|SKIP|EXPECT_FAIL|FETCH|TEST)[A-Z0-9_]*[ \t]*\\(")
            file(RELATIVE_PATH shown "${TESTS_DIR}" "${source}")
            string(STRIP "${line}" line)
            string(APPEND found "  ${shown}: ${line}\n")
        endif()
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "Qt Test assertion macros in GoogleTest sources (they cannot fail a test):\n${found}")
endif()
list(LENGTH sources count)
message(STATUS "${count} test sources checked: no Qt Test assertion macros")
