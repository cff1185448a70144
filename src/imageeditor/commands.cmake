# The image editor's picture commands and their parameter dialogs.
pagemoor_add_library(imageeditor_commands QT
    SOURCES
        image_commands.cpp
        parameter_dialogs.cpp
    DEPENDS
        pagemoor::imaging
        pagemoor::platform
        pagemoor::uikit
        Qt6::Widgets
)
