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
message("${out}")
string(LENGTH "${err}" errLength)
if(errLength GREATER 20000)
  string(SUBSTRING "${err}" 0 20000 errShown)
  set(errShown "${errShown}\n... (${errLength} bytes)")
else()
  set(errShown "${err}")
endif()
message("--- library log (stderr) ---\n${errShown}")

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
foreach(alarm "WARNING in native method" "FATAL ERROR in native method" "ERROR: AddressSanitizer"
    "runtime error:")
  string(FIND "${out}${err}" "${alarm}" at)
  if(NOT at EQUAL -1)
    string(APPEND problems "reported: ${alarm}\n")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
