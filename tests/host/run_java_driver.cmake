# Runs one Java driver against libpilo, with no promotion service, and the usual checks
# of the run. Arguments: JAVA, CLASSPATH, LIB, ASSETS, DRIVER (its class). A sanitizer
# runtime named by PILO_JAVA_PRELOAD in the environment is preloaded into the VM.
set(preload "")
if(DEFINED ENV{PILO_JAVA_PRELOAD})
  set(preload "LD_PRELOAD=$ENV{PILO_JAVA_PRELOAD}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=PILO_PROMOTION_SERVER ${preload}
    ${JAVA} -Xcheck:jni -Djava.awt.headless=true -Dpilo.lib=${LIB} -Dpilo.assets=${ASSETS}
    -cp ${CLASSPATH} ${DRIVER}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
include(${CMAKE_CURRENT_LIST_DIR}/check_java_run.cmake)
