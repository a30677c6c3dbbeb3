# The first-start installation from Qt resources, with a small suite of its own under
# ":/suite_fixture" (the program's ":/suite" fills as the suite's files arrive).
target_sources(zelk_ui_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/suite_resources_test.cpp)
qt_add_resources(zelk_ui_tests storage_suite_fixture
    PREFIX /suite_fixture
    BASE ${CMAKE_CURRENT_LIST_DIR}/suite_fixture
    FILES
        ${CMAKE_CURRENT_LIST_DIR}/suite_fixture/Zaruza/Xyglsj.dat
        ${CMAKE_CURRENT_LIST_DIR}/suite_fixture/Hlp/Olx30.Hlp)
