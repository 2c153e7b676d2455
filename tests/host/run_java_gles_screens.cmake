# The desktop program plays SCRIPT headless and takes its screenshots; then the Java host
# plays the same script through libpilo in an EGL context it made current and compares
# its frames with them. Arguments: JAVA, CLASSPATH, LIB, HELPER, PILO, ASSETS, SCRIPT,
# WORK (a scratch folder).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/desktop-data)
# The desktop program runs on after a script: stop it one frame after the last step.
file(STRINGS ${SCRIPT} waits REGEX "^wait [0-9]+")
set(frames 1)
foreach(line IN LISTS waits)
  string(REGEX REPLACE "^wait ([0-9]+).*" "\\1" n "${line}")
  math(EXPR frames "${frames} + ${n}")
endforeach()
execute_process(
  COMMAND ${PILO} --headless --window 320x480 --frames ${frames} --assets ${ASSETS}
    --data-dir ${WORK}/desktop-data --script ${SCRIPT}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE drawn ERROR_VARIABLE desktopLog)
if(NOT drawn EQUAL 0)
  message(FATAL_ERROR "the desktop program could not play ${SCRIPT}:\n${desktopLog}")
endif()
execute_process(
  COMMAND ${JAVA} -Xcheck:jni -Djava.awt.headless=true
    -Dpilo.lib=${LIB} -Dpilo.eglHelper=${HELPER} -Dpilo.assets=${ASSETS}
    -Dpilo.script=${SCRIPT} -Dpilo.shots=${WORK}
    -cp ${CLASSPATH} com.orvane.pilo.test.GlesScreens
  WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
include(${CMAKE_CURRENT_LIST_DIR}/check_java_run.cmake)
