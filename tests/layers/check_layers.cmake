# Fails when a file under src/<layer>/ uses what its layer may not:
#   - a header of a layer above or beside it, however the include is written:
#     "ui/form.h", <ui/form.h>, or a relative "../ui/form.h";
#   - a Qt module its layer may not use, as <QtWidgets/QWidget>, <QtWidgets> or <QWidget>
#     (a bare class header is looked up in QT_INCLUDE, Qt's include folder);
#   - and (with LINKS, written when configuring) a layer's library that links a layer or
#     an outside library its layer may not.
# Every message names the file or library, the layer and what it may not use.
# Run by CTest (test "layers"; its self-test "layers-selftest" plants each breach):
#   cmake -DSRC=<folder with the layer folders> [-DQT_INCLUDE=<folder>] [-DLINKS=<file>] -P check_layers.cmake
# An include without a folder ("x.h") is the file's own layer. Folders that are no layer
# are not checked. Sources are .h, .hpp, .hxx, .cpp, .cc and .cxx files.

cmake_minimum_required(VERSION 3.25)

set(layers core data report ui map records search ride training calc app)
set(allowed_core core)
set(allowed_data core data)
set(allowed_report core data report)
set(allowed_ui core ui)
# The map (tiles, their cache and sources, the window "Karte") lies below the rooms that draw
# a track on it.
set(allowed_map core data ui map)
# The rooms (records, search, ride, training, calc) never include one another: what two
# share moves down, and one opens another's window through AppContext::navigate.
set(allowed_records core data report ui records)
set(allowed_search core data report ui search)
set(allowed_ride core data report ui map ride)
set(allowed_training core data report ui training)
set(allowed_calc core ui calc)
set(allowed_app ${layers})

# The Qt modules each layer may include and link. Qt Charts draws on a QGraphicsScene
# and links Qt Widgets publicly: whatever links Charts (report, ride, calc) gets Widgets with it,
# so report may name Widgets classes for the chart's scene, never to show a window.
set(qt_core Core)
set(qt_data Core Sql)
set(qt_report Core Gui Sql Charts Widgets)
set(qt_ui Core Gui Widgets PrintSupport)
set(qt_map Core Gui Widgets Network)
set(qt_records Core Gui Widgets PrintSupport Sql)
set(qt_search Core Gui Widgets PrintSupport Sql)
set(qt_ride Core Gui Widgets PrintSupport Sql Charts)
set(qt_training Core Gui Widgets PrintSupport Sql)
set(qt_calc Core Gui Widgets PrintSupport Charts)
set(qt_app Core Gui Widgets PrintSupport Sql Charts Network)
set(qt_modules Core Gui Widgets Sql PrintSupport Charts Test Network Xml Concurrent Svg OpenGL DBus Qml Quick)
# Outside libraries besides Qt: the data layer reads whole tables through SQLite itself
# and links the Jet stream library it shares with the reader of old diaries.
set(other_data SQLite::SQLite3 jetstream)

if(NOT SRC OR NOT IS_DIRECTORY "${SRC}")
    message(FATAL_ERROR "check_layers: SRC must name the src folder (got '${SRC}')")
endif()
if(QT_INCLUDE AND NOT IS_DIRECTORY "${QT_INCLUDE}")
    message(FATAL_ERROR "check_layers: QT_INCLUDE must name Qt's include folder (got '${QT_INCLUDE}')")
endif()

set(violations 0)
macro(breach text)
    message(STATUS "${text}")
    math(EXPR violations "${violations} + 1")
endmacro()

# The Qt module of an angle-bracket include, or "" when it is none of Qt's.
function(qt_module header out)
    set(module "")
    if(header MATCHES "^Qt([A-Za-z]+)/")
        set(module "${CMAKE_MATCH_1}")
    elseif(header MATCHES "^Qt([A-Za-z]+)$" AND CMAKE_MATCH_1 IN_LIST qt_modules)
        set(module "${CMAKE_MATCH_1}") # a whole module, <QtWidgets>
    elseif(header MATCHES "^[Qq][A-Za-z0-9_]*(\\.h)?$" AND QT_INCLUDE)
        string(MAKE_C_IDENTIFIER "${header}" key)
        get_property(known GLOBAL PROPERTY qt_header_${key} SET)
        if(known)
            get_property(module GLOBAL PROPERTY qt_header_${key})
        else()
            file(GLOB found LIST_DIRECTORIES false "${QT_INCLUDE}/Qt*/${header}")
            if(found)
                list(GET found 0 first)
                file(RELATIVE_PATH rel "${QT_INCLUDE}" "${first}")
                string(REGEX REPLACE "^Qt([^/]+)/.*$" "\\1" module "${rel}")
            endif()
            set_property(GLOBAL PROPERTY qt_header_${key} "${module}")
        endif()
    endif()
    set(${out} "${module}" PARENT_SCOPE)
endfunction()

set(checked 0)
foreach(layer IN LISTS layers)
    set(globs "")
    foreach(ext h hpp hxx cpp cc cxx)
        list(APPEND globs "${SRC}/${layer}/*.${ext}")
    endforeach()
    file(GLOB_RECURSE files ${globs})
    foreach(file IN LISTS files)
        math(EXPR checked "${checked} + 1")
        file(RELATIVE_PATH rel "${SRC}" "${file}")
        get_filename_component(file_dir "${file}" DIRECTORY)
        file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]+)[\">].*$" "\\1" header "${line}")
            # The layer a path names: its first folder, or where a relative path leads.
            set(target "")
            if(header MATCHES "^\\.\\.?/")
                get_filename_component(resolved "${header}" ABSOLUTE BASE_DIR "${file_dir}")
                file(RELATIVE_PATH from_src "${SRC}" "${resolved}")
                if(NOT from_src MATCHES "^\\.\\./" AND from_src MATCHES "^([^/]+)/")
                    set(target "${CMAKE_MATCH_1}")
                endif()
            elseif(header MATCHES "^([^/]+)/")
                set(target "${CMAKE_MATCH_1}")
            endif()
            if(target)
                list(FIND layers "${target}" is_layer)
                list(FIND allowed_${layer} "${target}" is_allowed)
                if(is_layer GREATER -1 AND is_allowed EQUAL -1)
                    breach("${rel}: ${layer} may not include the layer ${target}: ${line}")
                endif()
            endif()
            if(line MATCHES "<")
                qt_module("${header}" module)
                if(module)
                    list(FIND qt_${layer} "${module}" is_allowed)
                    if(is_allowed EQUAL -1)
                        breach("${rel}: ${layer} may not use the Qt module ${module}: ${line}")
                    endif()
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

# LINKS holds one line per layer: "<layer>: <library>;<library>;..."
if(LINKS)
    file(STRINGS "${LINKS}" link_lines)
    foreach(line IN LISTS link_lines)
        string(REGEX REPLACE "^([a-z]+): .*$" "\\1" layer "${line}")
        string(REGEX REPLACE "^[a-z]+: ?" "" libs "${line}")
        foreach(lib IN LISTS libs)
            list(FIND layers "${lib}" is_layer)
            if(is_layer GREATER -1)
                list(FIND allowed_${layer} "${lib}" ok)
            elseif(lib MATCHES "^Qt6::(.+)$")
                list(FIND qt_${layer} "${CMAKE_MATCH_1}" ok)
            else()
                list(FIND other_${layer} "${lib}" ok)
            endif()
            if(ok EQUAL -1)
                breach("library ${layer} may not link ${lib}")
            endif()
        endforeach()
    endforeach()
endif()

if(checked EQUAL 0)
    message(FATAL_ERROR "check_layers: no source files under ${SRC}")
endif()
if(violations GREATER 0)
    message(FATAL_ERROR "check_layers: ${violations} include(s) or link(s) a layer may not use (see above)")
endif()
message(STATUS "check_layers: ${checked} files, every include and link within its layer's rules")
