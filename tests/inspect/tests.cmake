# fapiao-inspect read back by an independent JSON reader: the --json page of
# each PDF fixture parses and holds what the fixture script drew.
add_test(NAME inspect.json_pages
  COMMAND ${FAPIAO_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_inspect_json.py
          $<TARGET_FILE:fapiao-inspect> ${CMAKE_CURRENT_LIST_DIR}/../fixtures/pdf)
