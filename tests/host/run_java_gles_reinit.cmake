# The desktop program draws the menu headless at the two frame counts the Java host
# reaches; then the Java host re-inits libpilo REINITS times in one live EGL context
# and REINITS times in a context made anew each time, one frame after each, and checks
# resident memory and the menu after each run. Arguments: JAVA, CLASSPATH, LIB, HELPER,
# PILO, ASSETS, WORK, REINITS, MAX_GROWTH_MB.
set(width 640)
set(height 960)
set(first 300)
math(EXPR afterSame "${first} + ${REINITS}")
math(EXPR afterFresh "${afterSame} + ${REINITS}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/desktop-data)
file(WRITE ${WORK}/hide-focus.txt "move 2 2\n")
foreach(frames ${afterSame} ${afterFresh})
  execute_process(
    COMMAND ${PILO} --headless --window ${width}x${height} --frames ${frames}
      --assets ${ASSETS} --data-dir ${WORK}/desktop-data --script ${WORK}/hide-focus.txt
      --screenshot ${WORK}/menu-${frames}.png
    RESULT_VARIABLE drawn ERROR_VARIABLE desktopLog)
  if(NOT drawn EQUAL 0)
    message(FATAL_ERROR "the desktop program could not draw the menu:\n${desktopLog}")
  endif()
endforeach()
execute_process(
  # What would move the resident figures besides the library is held still: the VM's
  # heap is of fixed size and touched at the start, its compiler is off, and llvmpipe
  # draws on the calling thread (its rasterizer threads' buffers vary by tens of MB with
  # the machine's load).
  COMMAND ${CMAKE_COMMAND} -E env MALLOC_ARENA_MAX=2 LP_NUM_THREADS=0
    ${JAVA} -Xcheck:jni -Djava.awt.headless=true -Xms64m -Xmx64m -XX:+AlwaysPreTouch -Xint
    -Dpilo.lib=${LIB} -Dpilo.eglHelper=${HELPER} -Dpilo.assets=${ASSETS}
    -Dpilo.width=${width} -Dpilo.height=${height} -Dpilo.firstFrames=${first}
    -Dpilo.reinits=${REINITS} -Dpilo.maxGrowthMb=${MAX_GROWTH_MB}
    -Dpilo.menuSame=${WORK}/menu-${afterSame}.png -Dpilo.menuFresh=${WORK}/menu-${afterFresh}.png
    # The MORE GAMES button (218 x 54 base units around 160, 360 from the top): the
    # desktop draws it out of use.
    -Dpilo.skip=102,666,436,108
    -cp ${CLASSPATH} com.orvane.pilo.test.GlesReinit
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
include(${CMAKE_CURRENT_LIST_DIR}/check_java_run.cmake)
