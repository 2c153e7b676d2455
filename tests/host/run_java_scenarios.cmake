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
message("${out}")
message("--- library log (stderr) ---\n${err}")

set(problems "")
if(NOT rc EQUAL 0)
  string(APPEND problems "scenario driver exited with ${rc}\n")
endif()
string(REGEX MATCHALL "EXPECT-LOG: [^\n]*" expected "${out}")
foreach(line IN LISTS expected)
  string(SUBSTRING "${line}" 12 -1 text)
  string(FIND "${err}" "${text}" at)
  if(at EQUAL -1)
    string(APPEND problems "missing log line: ${text}\n")
  endif()
endforeach()
foreach(alarm "WARNING in native method" "FATAL ERROR in native method")
  string(FIND "${out}${err}" "${alarm}" at)
  if(NOT at EQUAL -1)
    string(APPEND problems "the JNI checker reported: ${alarm}\n")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
