# Runs the Android-host scenarios: a Java locale of ko while the environment says C
# (LC_ALL=C.UTF-8 only lets the VM name files in UTF-8; the game reads no language from
# it), a loopback promotion service whose address the driver passes as the app does
# (no PILO_PROMOTION_SERVER), and the usual checks of the run.
# Arguments: JAVA, CLASSPATH, LIB, ASSETS, EXPECT_PAUSE_PANEL.
string(RANDOM LENGTH 4 ALPHABET 0123456789 pick)
math(EXPR port "20001 + ${pick} * 4")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=LC_MESSAGES --unset=LANGUAGE
    --unset=PILO_PROMOTION_SERVER LANG=C LC_ALL=C.UTF-8 NO_PROXY=127.0.0.1 no_proxy=127.0.0.1
    ${JAVA} -Xcheck:jni -Djava.awt.headless=true -Duser.language=ko -Duser.country=KR
    -Dpilo.lib=${LIB} -Dpilo.assets=${ASSETS} -Dpilo.promoPort=${port}
    -Dpilo.expectPausePanel=${EXPECT_PAUSE_PANEL}
    -cp ${CLASSPATH} com.orvane.pilo.test.AndroidHostScenarios
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
include(${CMAKE_CURRENT_LIST_DIR}/check_java_run.cmake)
