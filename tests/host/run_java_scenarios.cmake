# Runs the Java host scenarios and checks, besides their exit code, that every log line
# they announce with "EXPECT-LOG: <text>" was written by the library, and that the VM's
# JNI checker found nothing to complain about.
# Arguments: JAVA, CLASSPATH, LIB, ASSETS, EXPECT_PAUSE_PANEL, EXPECT_CLASSIC_RESULT.
execute_process(
  COMMAND ${JAVA} -Xcheck:jni
    -Dpilo.lib=${LIB} -Dpilo.assets=${ASSETS}
    -Dpilo.expectPausePanel=${EXPECT_PAUSE_PANEL}
    -Dpilo.expectClassicResult=${EXPECT_CLASSIC_RESULT}
    -cp ${CLASSPATH} com.orvane.pilo.test.HostScenarios
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
include(${CMAKE_CURRENT_LIST_DIR}/check_java_run.cmake)
