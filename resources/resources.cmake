# The style sheet, the pictures and the Polish catalogue, compiled into the
# widget library. The catalogue is kept as one .ts source per area of the
# program and merged by lrelease into the single ":/translations/polish.qm".
file(GLOB ZQ707_TS_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/translations/*.ts)
get_target_property(ZQ707_LRELEASE Qt5::lrelease IMPORTED_LOCATION)
set(ZQ707_QM ${PROJECT_BINARY_DIR}/resources/polish.qm)
add_custom_command(
    OUTPUT ${ZQ707_QM}
    COMMAND ${ZQ707_LRELEASE} -silent ${ZQ707_TS_FILES} -qm ${ZQ707_QM}
    DEPENDS ${ZQ707_TS_FILES}
    COMMENT "Compiling the Polish catalogue"
    VERBATIM)
configure_file(${PROJECT_SOURCE_DIR}/resources/translations.qrc.in ${PROJECT_BINARY_DIR}/resources/translations.qrc COPYONLY)
qt5_add_resources(ZQ707_RESOURCE_SOURCES
    ${PROJECT_SOURCE_DIR}/resources/style.qrc
    ${PROJECT_SOURCE_DIR}/resources/graphics.qrc
    ${PROJECT_BINARY_DIR}/resources/translations.qrc)
target_sources(zq707ui PRIVATE ${ZQ707_RESOURCE_SOURCES})
