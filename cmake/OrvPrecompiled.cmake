# Precompiled headers: the outside headers (Qt, the standard library, GoogleTest) that nearly every file includes,
# parsed once per build instead of once per file; parsing them was about half of every compile. Three sets, each
# built once by a small target of its own and reused by every target of its kind, so that no logic library is ever
# handed a Qt Widgets header:
#   orv_pch_logic    the standard library, Qt Core and Gui: the logic libraries
#   orv_pch_widgets  and Qt Widgets: the windows' libraries and the program
#   orv_pch_tests    and QTest and GoogleTest: the tests (tests/CMakeLists.txt)
# A compiler takes a precompiled header only under the flags it was made with; the making targets link the same
# Qt modules as the targets that reuse them, and -Winvalid-pch (which CMake adds) says when one is passed over.
# ORV_PCH=OFF builds without them (then every file must include what it uses, as it must anyway).
option(ORV_PCH "Precompile the outside headers that nearly every file includes" ON)

set(ORV_PCH_LOGIC_HEADERS
    <algorithm> <array> <cmath> <cstdint> <cstdlib> <functional> <limits> <memory> <optional> <string> <utility>
    <vector> <QByteArray> <QColor> <QDir> <QFile> <QFileInfo> <QHash> <QImage> <QList> <QPainter> <QPoint>
    <QPointF> <QRect> <QSize> <QString> <QStringList>)
set(ORV_PCH_WIDGETS_HEADERS
    ${ORV_PCH_LOGIC_HEADERS} <QApplication> <QCheckBox> <QCloseEvent> <QComboBox> <QDialog> <QGroupBox> <QLabel>
    <QLineEdit> <QMainWindow> <QMenuBar> <QMouseEvent> <QPixmap> <QPointer> <QPushButton> <QScreen> <QScrollBar>
    <QTimer> <QWidget>)

# orv_pch_maker(NAME HEADERS header... LINKS item...): the target that makes one precompiled header.
function(orv_pch_maker name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;LINKS")
    if(NOT ORV_PCH)
        return()
    endif()
    add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch_anchor.cpp)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${name} PRIVATE ${arg_LINKS})
    target_precompile_headers(${name} PRIVATE ${arg_HEADERS})
endfunction()

# orv_use_pch(TARGET MAKER): TARGET's files get the precompiled header of MAKER.
function(orv_use_pch target maker)
    if(ORV_PCH)
        target_precompile_headers(${target} REUSE_FROM ${maker})
    endif()
endfunction()

orv_pch_maker(orv_pch_logic HEADERS ${ORV_PCH_LOGIC_HEADERS}
              LINKS Qt6::Core Qt6::Gui Qt6::Network Qt6::PrintSupport)
orv_pch_maker(orv_pch_widgets HEADERS ${ORV_PCH_WIDGETS_HEADERS}
              LINKS Qt6::Core Qt6::Gui Qt6::Network Qt6::PrintSupport Qt6::Widgets Qt6::Svg)
