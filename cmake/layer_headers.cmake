# Each layer's headers are reachable only by what links its library: the folder goes
# under an include root of the library's own (a link in the build tree), so a file that
# includes from a layer it does not link fails to compile. Which layer may include which
# is checked more finely by the test layers.allowed_includes.
function(pilo_layer_headers target folder)
  set(root ${PROJECT_BINARY_DIR}/layer_headers/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
