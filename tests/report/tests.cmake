# Report workbooks written by our code, read back by python3-xlrd.
add_executable(report_samples ${CMAKE_CURRENT_LIST_DIR}/report_samples/main.cpp)
target_link_libraries(report_samples PRIVATE fapiao_report)
add_test(NAME report_workbooks_xlrd
  COMMAND ${FAPIAO_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_report_workbooks.py
          $<TARGET_FILE:report_samples> ${CMAKE_CURRENT_BINARY_DIR}/report_samples_out
          ${PROJECT_SOURCE_DIR})


# The same reports as .xlsx, read back by python3-openpyxl and compared with
# the .xls read by python3-xlrd.
add_test(NAME report_workbooks_xlsx
  COMMAND ${FAPIAO_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_xlsx_reports.py
          $<TARGET_FILE:report_samples> ${CMAKE_CURRENT_BINARY_DIR}/report_xlsx_out
          ${PROJECT_SOURCE_DIR})
