# Compiles the Java sources of android/ (with the shared PiloRenderer and PiloAudio)
# against our stubs of the Android classes, warnings as errors, then checks with javap
# that the classes libpilo calls and registers on have the methods it names, with the
# JNI signatures it uses. No Android SDK is needed.
# Arguments: JAVAC, JAVAP, SOURCE_DIR, OUT_DIR.
file(GLOB_RECURSE sources
  ${SOURCE_DIR}/android/stubs/src/*.java
  ${SOURCE_DIR}/android/app/src/main/java/*.java)
list(APPEND sources
  ${SOURCE_DIR}/java/src/com/orvane/pilo/PiloRenderer.java
  ${SOURCE_DIR}/java/src/com/orvane/pilo/PiloAudio.java)
file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR})
execute_process(COMMAND ${JAVAC} --release 11 -Xlint:all -Werror -d ${OUT_DIR} ${sources}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "javac failed:\n${out}${err}")
endif()

# class -> "name descriptor" pairs (";" written "@": it separates CMake list items)
# libpilo relies on (jni_entry.cpp, jni_host_services.cpp,
# jni_audio.cpp).
set(expect_com.orvane.pilo.app.PiloHost
  "nativeGetGameStatus ()I" "nativeShowPausePopup ()V" "nativeCallback (J)V"
  "kinoShowAds (J)V" "kinoEventType (Ljava/lang/String@Ljava/lang/String@)V"
  "showNews ()V" "showRanking (I)V" "setRanking (II)V" "hasLeaderboard ()Z")
set(expect_com.orvane.pilo.PiloRenderer
  "nativeSetResourcePaths (Ljava/lang/String@Ljava/lang/String@)V"
  "nativeSetPromotionServer (Ljava/lang/String@)V"
  "nativeSetPromotionCaFile (Ljava/lang/String@)V"
  "nativeInit (IILjava/lang/String@)V" "nativeRender (F)V" "nativeWantsFrames ()Z"
  "nativeTouch (IIFF)V" "nativeOnPause ()V" "nativeOnResume ()V" "nativeResize (II)V"
  "nativeBackPressed ()Z")
set(expect_com.orvane.pilo.PiloAudio
  "preloadMusic (Ljava/lang/String@)V" "playMusic (Ljava/lang/String@Z)V" "pauseMusic ()V"
  "resumeMusic ()V" "stopMusic ()V" "isMusicPlaying ()Z" "preloadEffect (Ljava/lang/String@)V"
  "playEffect (Ljava/lang/String@)V" "setEffectsVolume (F)V")
set(problems "")
foreach(cls com.orvane.pilo.app.PiloHost com.orvane.pilo.PiloRenderer com.orvane.pilo.PiloAudio)
  execute_process(COMMAND ${JAVAP} -s -p -cp ${OUT_DIR} ${cls}
    RESULT_VARIABLE rc OUTPUT_VARIABLE listing ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(APPEND problems "javap ${cls}: ${err}\n")
    continue()
  endif()
  # javap prints each method's line, then "descriptor: D" on the next.
  string(REGEX REPLACE "\\([^)\n]*\\)[^\n]*;\n[ \t]*descriptor: " " DESC " listing "${listing}")
  foreach(pair IN LISTS expect_${cls})
    string(REPLACE "@" ";" pair "${pair}")
    string(FIND "${pair}" " " space)
    string(SUBSTRING "${pair}" 0 ${space} name)
    math(EXPR from "${space} + 1")
    string(SUBSTRING "${pair}" ${from} -1 descriptor)
    string(FIND "${listing}" " ${name} DESC ${descriptor}" at)
    if(at EQUAL -1)
      string(APPEND problems "${cls} has no ${name} ${descriptor}\n")
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
message("android sources compile against the stubs; every JNI name and signature matches")
