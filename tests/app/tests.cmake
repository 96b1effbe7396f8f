# A whole run of the program on the sample folder, its workbook read back.
add_test(NAME report_workbook_e2e
  COMMAND ${FAPIAO_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_e2e_workbook.py
          $<TARGET_FILE:fapiao> ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/report_e2e)

# Fully digital invoices as XML and OFD in one run: rows, titles, amounts, totals.
add_test(NAME report_digital_e2e
  COMMAND ${FAPIAO_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_digital_workbook.py
          $<TARGET_FILE:fapiao> ${PROJECT_SOURCE_DIR}/tests/fixtures ${CMAKE_CURRENT_BINARY_DIR}/digital_e2e)

# The options and messages of a run, and what it adds to the report (the
# columns 重复 and 核对, row heights, the sheet 汇总), read back with xlrd.
add_test(NAME app_options_e2e
  COMMAND ${FAPIAO_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_options_e2e.py
          $<TARGET_FILE:fapiao> ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/options_e2e)

# --xlsx: the same report as .xlsx, read back with openpyxl against the .xls.
add_test(NAME app_xlsx_e2e
  COMMAND ${FAPIAO_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_xlsx_e2e.py
          $<TARGET_FILE:fapiao> ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/xlsx_e2e)

# Red-letter, toll, Shenzhen blockchain invoices and fiscal e-receipts in one
# run: signed amounts, totals and sheet sums, the 核对 mark, the toll columns.
add_test(NAME report_kinds_e2e
  COMMAND ${FAPIAO_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_kinds_workbook.py
          $<TARGET_FILE:fapiao> ${PROJECT_SOURCE_DIR}/tests/fixtures ${CMAKE_CURRENT_BINARY_DIR}/kinds_e2e)

# Scans and photos: invoices as pictures (QR code first, recognised text
# marked), pictures of no invoice (no row, counted), hostile pictures.
add_test(NAME app_scans_e2e
  COMMAND ${FAPIAO_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_scans_e2e.py
          $<TARGET_FILE:fapiao> ${PROJECT_SOURCE_DIR}/tests/fixtures/scans ${CMAKE_CURRENT_BINARY_DIR}/scans_e2e)
