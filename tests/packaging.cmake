# The manual page beside --help and the option parser.
if(TARGET ferrolith_show_options)
  ferrolith_test(test_man_page SOURCES test_man_page.cpp LIBS ferrolith_show_options)
  target_compile_definitions(test_man_page PRIVATE
    FERROLITH_MAN_PAGE="${PROJECT_SOURCE_DIR}/packaging/ferrolith.6.in"
    FERROLITH_OPTION_PARSER="${PROJECT_SOURCE_DIR}/production/frontends/options/ShowOptions.cpp")
endif()
