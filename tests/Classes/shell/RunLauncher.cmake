# Runs the launcher on the game library with launcher-input.txt as its console and checks
# what it prints. Arguments: JAVA, CLASSES, LIBRARY, SURFACE, RESOURCES, INPUT, RUN_ENV (a list
# of NAME=VALUE for the JVM's environment).
# The game's stored settings go to a folder of this run, not the user's data folder.
set(data ${CMAKE_CURRENT_BINARY_DIR}/launcher-data)
file(REMOVE_RECURSE ${data})
file(MAKE_DIRECTORY ${data})
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${data} ${RUN_ENV}
                        ${JAVA} -Xrs -XX:-UsePerfData -XX:+UseSerialGC -cp ${CLASSES} com.marrowfen.tobbelmere.Launcher
                        --library ${LIBRARY} --surface ${SURFACE} --size 1080x1920
                INPUT_FILE ${INPUT} OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc WORKING_DIRECTORY ${RESOURCES} TIMEOUT 90)
file(GLOB stored ${data}/tobbelmere/*)
file(REMOVE_RECURSE ${data})
message(STATUS "launcher output:\n${out}\nlauncher errors:\n${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the launcher ended with ${rc}")
endif()

# In the order they come: the load, the start-up's calls into the host, the console's calls
# (the pause and the resume each wait for the renderer's thread to carry them out). The
# frames before the end let the banner's scaling finish, so that nothing but the director
# holds the running scene when the game ends: its scenes must end before its dispatchers.
set(expected_out
  "host: loaded [^\n]*tobbelmere_jni"
  "host: OpenGL ES 2.0 context current on the renderer's thread: [^\n]*1080 x 1920 pixels"
  "host: drawing surface of 1080 x 1920 pixels ready"
  "host: the game speaks language number [0-9]+\n"
  "host: hide the promotion button\n"
  "host: the banner goes to the bottom: storing Ad_Gravity_Bottom = true"
  "host: making room for the banner: calling ScaleMyView\\(\"92\"\\)"
  "host: a video advertisement is ready: calling isAdColonyAdAvailable"
  "host: the video advertisement was shown: calling AdColonyVideoShown"
  "host: making room for the banner: calling ScaleMyView\\(\"abc\"\\)"
  "host: touch down at 100, 200\n"
  "host: touch move at 120.5, 200\n"
  "host: touch up at 120.5, 200\n"
  "host: touch cancel at 5, 5 \\(finger 2\\)\n"
  "host: the drawing surface is now 1920 x 1080 pixels\n"
  "host: the activity goes to the background: calling nativeOnPause"
  "host: the activity returns to the foreground: calling nativeOnResume"
  "host: language [0-9]+, home screen false, promotion button hidden, banner hidden at the bottom"
  "  AppActivity.call_multilang\\([0-9]+\\)\n  AppActivity.hideMore\\(\\)\n")
set(rest "${out}")
foreach(pattern IN LISTS expected_out)
  string(REGEX MATCH "${pattern}" found "${rest}")
  if(NOT found)
    message(FATAL_ERROR "missing from the launcher's output (in order): ${pattern}")
  endif()
  string(FIND "${rest}" "${found}" at)
  string(LENGTH "${found}" length)
  math(EXPR after "${at} + ${length}")
  string(SUBSTRING "${rest}" ${after} -1 rest)
endforeach()
# The renderer's thread says when its first frame is drawn, whenever the console has got to.
if(NOT out MATCHES "host: first frame drawn [0-9.]+ ms after nativeInit \\([0-9.]+ ms of the renderer thread's CPU time\\)\n")
  message(FATAL_ERROR "the launcher did not say when its first frame was drawn")
endif()
foreach(bad "does not export" "unknown command" "Exception" "UnsatisfiedLinkError" "no frames are played")
  string(FIND "${out}${err}" "${bad}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the launcher reported: ${bad}")
  endif()
endforeach()
# The game's own log (standard error): the start-up in design space.
# The banner at the bottom: 92 leaves the scene 91 % of its height (at the top it would flip it, -0.9).
foreach(line "designResolutionSize: (768.000000, 1024.000000)" "frameSize: (1080.000000, 1920.000000)"
             "Scale : 0.910000" "frameSize: (1920.000000, 1080.000000)")
  string(FIND "${err}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the game's log: ${line}")
  endif()
endforeach()
if(NOT stored MATCHES "UserSettings.json")
  message(FATAL_ERROR "start-up stored no settings in XDG_DATA_HOME (found: ${stored})")
endif()
