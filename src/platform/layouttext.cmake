# The layout carried in the program as its text, for a platform with no resources of
# its own (null, web): the source made from src/tform1.ui, named in OUT.
function(cubewhirl_layout_source OUT)
  set(layout ${PROJECT_SOURCE_DIR}/src/tform1.ui)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/layouttext.cpp)
  file(READ ${layout} LAYOUT_TEXT)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/layouttext.cpp.in ${source} @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${layout})
  set(${OUT} ${source} PARENT_SCOPE)
endfunction()
