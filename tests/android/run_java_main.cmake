# Runs one scenario class in a Java VM under the JNI checker and applies the usual checks
# of the run (exit code, EXPECT-LOG and FORBID-LOG lines, the checker's findings).
# Arguments: JAVA, CLASSPATH, LIB, ASSETS, MAIN.
execute_process(
  COMMAND ${JAVA} -Xcheck:jni -Dpilo.lib=${LIB} -Dpilo.assets=${ASSETS} -cp ${CLASSPATH} ${MAIN}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
include(${CMAKE_CURRENT_LIST_DIR}/../host/check_java_run.cmake)
