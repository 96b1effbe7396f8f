# Damaged copies of the fixtures through the whole program: every run ends in
# a report or a clean stop. Under the sanitizer build each run is slower, so
# the timeout per run is generous; the count keeps the test to a few minutes.
add_test(NAME mutation.fixtures
  COMMAND ${FAPIAO_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/mutate_and_run.py
          --fapiao $<TARGET_FILE:fapiao>
          --fixtures ${CMAKE_CURRENT_LIST_DIR}/../fixtures
          --work ${CMAKE_CURRENT_BINARY_DIR}/mutation-work
          --count 300 --timeout 120 --jobs 2)
set_tests_properties(mutation.fixtures PROPERTIES TIMEOUT 900)
