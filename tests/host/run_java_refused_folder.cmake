# Runs the refused-folder driver once per case, each in a VM of its own whose HOME and
# current folder are empty folders, and fails when anything was written into either.
# Arguments: JAVA, CLASSPATH, LIB, ASSETS, WORK (a scratch folder).
file(REMOVE_RECURSE ${WORK})
foreach(case null empty surrogate overlong)
  set(home ${WORK}/${case}/home)
  set(cwd ${WORK}/${case}/cwd)
  file(MAKE_DIRECTORY ${home} ${cwd})
  set(preload "")
  if(DEFINED ENV{PILO_JAVA_PRELOAD})
    set(preload "LD_PRELOAD=$ENV{PILO_JAVA_PRELOAD}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env HOME=${home} --unset=XDG_DATA_HOME --unset=PILO_DATA_DIR
      --unset=PILO_PROMOTION_SERVER NO_PROXY=127.0.0.1 no_proxy=127.0.0.1 ${preload}
      ${JAVA} -Xcheck:jni -XX:-UsePerfData -Djava.awt.headless=true -Dpilo.lib=${LIB}
      -Dpilo.assets=${ASSETS} -Dpilo.case=${case}
      -cp ${CLASSPATH} com.orvane.pilo.test.RefusedFolder
    WORKING_DIRECTORY ${cwd}
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE rc)
  file(GLOB_RECURSE written LIST_DIRECTORIES true ${home}/* ${cwd}/*)
  if(written)
    string(APPEND out "FAIL ${case}: written where nothing may be: ${written}\n")
    set(rc 1)
  endif()
  include(${CMAKE_CURRENT_LIST_DIR}/check_java_run.cmake)
endforeach()
