# Runs the hostile-host scenarios and checks, besides their exit code, every log line
# they announce with "EXPECT-LOG: <text>", and that the VM's JNI checker found nothing.
# Arguments: JAVA, CLASSPATH, LIB, ASSETS.
string(RANDOM LENGTH 4 ALPHABET 0123456789 pick)
math(EXPR port "20000 + ${pick} * 4")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PILO_PROMOTION_SERVER=http://127.0.0.1:${port}
    NO_PROXY=127.0.0.1 no_proxy=127.0.0.1
    ${JAVA} -Xcheck:jni -Djava.awt.headless=true
    -Dpilo.lib=${LIB} -Dpilo.assets=${ASSETS} -Dpilo.promoPort=${port}
    -cp ${CLASSPATH} com.orvane.pilo.test.HostileCalls
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
include(${CMAKE_CURRENT_LIST_DIR}/../host/check_java_run.cmake)
