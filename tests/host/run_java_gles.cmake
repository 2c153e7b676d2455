# The desktop program draws the menu headless at two frame counts; then the Java host
# draws it through libpilo into an EGL context it made current, loses that context,
# makes another and draws again. Arguments: JAVA, CLASSPATH, LIB, HELPER, PILO, ASSETS,
# WORK (a scratch folder).
set(size 320x480)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/desktop-data)
# A pointer move hides the desktop's keyboard focus, which the library never shows.
file(WRITE ${WORK}/hide-focus.txt "move 2 2\n")
foreach(frames 300 360)
  execute_process(
    COMMAND ${PILO} --headless --window ${size} --frames ${frames} --assets ${ASSETS}
      --data-dir ${WORK}/desktop-data --script ${WORK}/hide-focus.txt
      --screenshot ${WORK}/menu-${frames}.png
    RESULT_VARIABLE drawn ERROR_VARIABLE desktopLog)
  if(NOT drawn EQUAL 0)
    message(FATAL_ERROR "the desktop program could not draw the menu:\n${desktopLog}")
  endif()
endforeach()
execute_process(
  COMMAND ${JAVA} -Xcheck:jni -Djava.awt.headless=true
    -Dpilo.lib=${LIB} -Dpilo.eglHelper=${HELPER} -Dpilo.assets=${ASSETS}
    -Dpilo.firstFrames=300 -Dpilo.laterFrames=60
    -Dpilo.menuFirst=${WORK}/menu-300.png -Dpilo.menuLater=${WORK}/menu-360.png
    # The MORE GAMES button at 320x480 (218 x 54 around 160, 360 from the top): the
    # desktop draws it out of use.
    -Dpilo.skip=51,333,218,54
    -cp ${CLASSPATH} com.orvane.pilo.test.GlesHost
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
include(${CMAKE_CURRENT_LIST_DIR}/check_java_run.cmake)
