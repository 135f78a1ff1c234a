# The layer check's own test: plants each kind of breach in a small source tree of its
# own, runs check_layers.cmake on it and wants it refused with a message that names the
# breach; a clean tree must pass, so a refusal is never the tree's fault.
#   cmake -DCHECK=<check_layers.cmake> -DWORK=<scratch folder> [-DQT_INCLUDE=<folder>] -P selftest.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT CHECK OR NOT WORK)
    message(FATAL_ERROR "selftest: CHECK and WORK must be given")
endif()

set(failures 0)

# plant(<name> <expected message> <file> <text> [LINKS <text>])
# Builds WORK/<name>/src with a clean core and ui, adds <file> with <text>, runs the check;
# LINKS is the link list file, its libraries parted by "," (written as ";").
function(plant name expected file text)
    cmake_parse_arguments(PLANT "" "LINKS" "" ${ARGN})
    set(src "${WORK}/${name}/src")
    file(REMOVE_RECURSE "${WORK}/${name}")
    file(WRITE "${src}/core/good.h" "#pragma once\n#include \"core/other.h\"\n#include <QString>\n")
    file(WRITE "${src}/ui/good.h" "#pragma once\n#include \"core/good.h\"\n#include <QtWidgets/QWidget>\n")
    if(file)
        file(WRITE "${src}/${file}" "${text}")
    endif()
    set(args -DSRC=${src})
    if(QT_INCLUDE)
        list(APPEND args -DQT_INCLUDE=${QT_INCLUDE})
    endif()
    if(DEFINED PLANT_LINKS)
        string(REPLACE "," ";" links "${PLANT_LINKS}")
        file(WRITE "${WORK}/${name}/links.txt" "${links}")
        list(APPEND args -DLINKS=${WORK}/${name}/links.txt)
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} ${args} -P ${CHECK} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                    ERROR_VARIABLE out)
    if(expected STREQUAL "")
        if(NOT rc EQUAL 0)
            message(STATUS "FAIL ${name}: the check refused a clean tree:\n${out}")
            math(EXPR failures "${failures} + 1")
        else()
            message(STATUS "ok   ${name}: passes")
        endif()
    else()
        string(FIND "${out}" "${expected}" at)
        if(rc EQUAL 0 OR at EQUAL -1)
            message(STATUS "FAIL ${name}: wanted a refusal naming \"${expected}\", got (exit ${rc}):\n${out}")
            math(EXPR failures "${failures} + 1")
        else()
            message(STATUS "ok   ${name}: refused, \"${expected}\"")
        endif()
    endif()
    set(failures ${failures} PARENT_SCOPE)
endfunction()

plant(clean "" "" "" LINKS "core: Qt6::Core\nui: core,Qt6::Widgets\ndata: core,Qt6::Sql,SQLite::SQLite3,jetstream\n")
plant(upward-quoted "core/upward.h: core may not include the layer ui: #include \"ui/good.h\""
      core/upward.h "#include \"ui/good.h\"\n")
plant(upward-angle "core/angle.cpp: core may not include the layer data: #include <data/database.h>"
      core/angle.cpp "#include <data/database.h>\n")
plant(upward-relative "core/sub/relative.cpp: core may not include the layer ui: #include \"../../ui/good.h\""
      core/sub/relative.cpp "#include \"../../ui/good.h\"\n")
plant(upward-hpp "core/upward.hpp: core may not include the layer ui" core/upward.hpp "#include \"ui/good.h\"\n")
plant(sideways "calc/frm.cpp: calc may not include the layer data" calc/frm.cpp "#include \"data/database.h\"\n")
plant(module-path "data/store.cpp: data may not use the Qt module Widgets: #include <QtWidgets/QWidget>"
      data/store.cpp "#include <QtSql/QSqlQuery>\n#include <QtWidgets/QWidget>\n")
plant(module-whole "core/all.h: core may not use the Qt module Gui: #include <QtGui>" core/all.h "#include <QtGui>\n")
plant(module-sql-in-ui "ui/form.cpp: ui may not use the Qt module Sql: #include <QtSql/QSqlDatabase>"
      ui/form.cpp "#include <QtSql/QSqlDatabase>\n")
if(QT_INCLUDE)
    plant(module-class "data/store.h: data may not use the Qt module Widgets: #include <QWidget>"
          data/store.h "#include <QSqlQuery>\n#include <QWidget>\n")
    plant(module-class-lower "core/lower.h: core may not use the Qt module Sql: #include <qsqlquery.h>"
          core/lower.h "#include <qsqlquery.h>\n")
endif()
# The rooms beside one another: each refuses the others' headers and libraries, and a
# room may include what lies below it.
plant(rooms-below "" training/frm.cpp "#include \"core/good.h\"\n#include \"data/x.h\"\n#include \"ui/good.h\"\n"
      LINKS "search: data,ui\nride: data,ui,Qt6::Charts\ntraining: data,ui\n")
plant(room-search "search/frmsusort.cpp: search may not include the layer ride: #include \"ride/frmfahrt.h\""
      search/frmsusort.cpp "#include \"ride/frmfahrt.h\"\n")
plant(room-ride "ride/frmfahrt.cpp: ride may not include the layer training: #include <training/formchart.h>"
      ride/frmfahrt.cpp "#include <training/formchart.h>\n")
plant(room-training "training/frmkalender.cpp: training may not include the layer records"
      training/frmkalender.cpp "#include \"records/recordwindow.h\"\n")
plant(room-training-search "training/frmform.cpp: training may not include the layer search"
      training/frmform.cpp "#include \"../search/flexgrid.h\"\n")
plant(room-records "records/frmaltte.cpp: records may not include the layer ride"
      records/frmaltte.cpp "#include \"ride/frmfahrt.h\"\n")
plant(room-calc "calc/frmbmi.cpp: calc may not include the layer training"
      calc/frmbmi.cpp "#include \"training/frmform.h\"\n")
plant(room-module "search/flexgrid.h: search may not use the Qt module Charts: #include <QtCharts/QChartView>"
      search/flexgrid.h "#include <QtCharts/QChartView>\n")
# The map lies below the rooms: it may not reach up into one, nor use Sql itself.
plant(map-room "map/tileclient.cpp: map may not include the layer ride" map/tileclient.cpp
      "#include \"ride/trackview.h\"\n")
plant(map-module "map/tilelayer.h: map may not use the Qt module Sql: #include <QtSql/QSqlQuery>"
      map/tilelayer.h "#include <QtSql/QSqlQuery>\n")
plant(link-map "library map may not link ride" "" "" LINKS "map: data,ui,ride\n")
plant(link-layer "library calc may not link data" "" "" LINKS "calc: ui,data\n")
plant(link-room "library ride may not link search" "" "" LINKS "ride: data,ui,search\n")
plant(link-room-module "library training may not link Qt6::Charts" "" "" LINKS "training: data,ui,Qt6::Charts\n")
plant(link-module "library data may not link Qt6::Widgets" "" "" LINKS "data: core,Qt6::Sql,Qt6::Widgets\n")
plant(link-other "library ui may not link SQLite::SQLite3" "" "" LINKS "ui: core,SQLite::SQLite3\n")

# A folder that does not exist is refused as such, never taken for a refused breach.
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${WORK}/no-such-folder -P ${CHECK} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(FIND "${out}" "SRC must name the src folder" at)
if(rc EQUAL 0 OR at EQUAL -1)
    message(STATUS "FAIL missing-folder: wanted \"SRC must name the src folder\", got (exit ${rc}):\n${out}")
    math(EXPR failures "${failures} + 1")
endif()

if(failures GREATER 0)
    message(FATAL_ERROR "selftest: ${failures} case(s) failed (see above)")
endif()
message(STATUS "selftest: every planted breach refused by name")
