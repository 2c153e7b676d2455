# Runs the HTTPS promotion scenarios twice, each in a VM of its own (the engine starts
# once per process): with the service's authority in the app's bundle, and without it.
# The certificates are made anew for the run. No environment variable names the service
# or the certificates: the driver passes both as the app does.
# Arguments: JAVA, CLASSPATH, LIB, ASSETS, MAKE_TLS_FILES, WORK.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${MAKE_TLS_FILES} ${WORK}/tls RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "making the test certificates failed: ${err}")
endif()
foreach(trusted true false)
  message("--- the service's authority in the bundle: ${trusted} ---")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=PILO_PROMOTION_SERVER --unset=PILO_PROMOTION_CA_FILE
      NO_PROXY=127.0.0.1 no_proxy=127.0.0.1
      ${JAVA} -Xcheck:jni -Djava.awt.headless=true
      -Dpilo.lib=${LIB} -Dpilo.assets=${ASSETS} -Dpilo.tls=${WORK}/tls -Dpilo.trusted=${trusted}
      -cp ${CLASSPATH} com.orvane.pilo.test.HttpsPromotion
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE rc)
  include(${CMAKE_CURRENT_LIST_DIR}/check_java_run.cmake)
endforeach()
file(REMOVE_RECURSE ${WORK})
