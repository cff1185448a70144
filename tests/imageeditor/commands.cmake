# The picture commands run through their real dialogs, typed into and clicked, against the
# shared operations they call.
pagemoor_add_test(imageeditor_commands_tests
    SOURCES
        image_commands_test.cpp
        parameter_dialogs_test.cpp
    DEPENDS
        pagemoor::imageeditor_commands
        pagemoor_widgets_test_main
        Qt6::Test
)
