# The committed radical table is what Unicode's data gives.
add_test(NAME util.radical_fold_table
  COMMAND ${FAPIAO_PYTHON} ${PROJECT_SOURCE_DIR}/tools/make_radical_fold.py --check)
