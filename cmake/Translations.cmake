# The .qm catalogues are built from the .ts sources and embedded under :/translations/.
# `cmake --build <dir> --target update_translations` refreshes the .ts files from src/ (lupdate);
# it never runs by default, so a build does not rewrite tracked sources.
file(GLOB LM_TS_FILES ${CMAKE_SOURCE_DIR}/resources/translations/*.ts)
set(_qm_dir ${CMAKE_BINARY_DIR}/translations)
file(MAKE_DIRECTORY ${_qm_dir})
set_source_files_properties(${LM_TS_FILES} PROPERTIES OUTPUT_LOCATION ${_qm_dir})
qt5_add_translation(LM_QM_FILES ${LM_TS_FILES})

set(_qrc "<RCC>\n    <qresource prefix=\"/translations\">\n")
foreach(_qm ${LM_QM_FILES})
  get_filename_component(_name ${_qm} NAME)
  string(APPEND _qrc "        <file alias=\"${_name}\">${_qm}</file>\n")
endforeach()
string(APPEND _qrc "    </qresource>\n</RCC>\n")
set(LM_TRANSLATIONS_QRC ${_qm_dir}/translations.qrc)
file(CONFIGURE OUTPUT ${LM_TRANSLATIONS_QRC} CONTENT "${_qrc}")

set(_lupdate_sources ${CMAKE_SOURCE_DIR}/src)
if(EXISTS ${CMAKE_SOURCE_DIR}/resources/forms)
  list(APPEND _lupdate_sources ${CMAKE_SOURCE_DIR}/resources/forms)
endif()
# Texts no longer found are kept as obsolete, so their translations come back with them.
add_custom_target(update_translations
  COMMAND Qt5::lupdate -locations none ${_lupdate_sources} -ts ${LM_TS_FILES}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Refreshing the translation sources from src/"
  VERBATIM)
