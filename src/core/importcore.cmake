# Readers of device files (FIT, GPX, TCX): Qt Core only.
add_library(importcore STATIC
    ${CMAKE_CURRENT_LIST_DIR}/activity.cpp ${CMAKE_CURRENT_LIST_DIR}/activity.h
    ${CMAKE_CURRENT_LIST_DIR}/fitdecoder.cpp ${CMAKE_CURRENT_LIST_DIR}/fitdecoder.h
    ${CMAKE_CURRENT_LIST_DIR}/trackfile.cpp ${CMAKE_CURRENT_LIST_DIR}/trackfile.h
    ${CMAKE_CURRENT_LIST_DIR}/importedride.cpp ${CMAKE_CURRENT_LIST_DIR}/importedride.h)
target_link_libraries(importcore PUBLIC Qt6::Core)
add_library(core ALIAS importcore)
target_link_libraries(data PUBLIC importcore)
