# The exercise library: every resources/exercises/NAME.txt becomes EXERCISE/NAME.pcg
# beside the executable, written by exercisegen with the system's own table layer and
# archive writer. orvex_system is defined later (src/ comes after tools/); CMake
# resolves target names when it generates, so linking it by name here is fine.
add_executable(exercisegen ${CMAKE_CURRENT_LIST_DIR}/exercisegen.cpp)
target_link_libraries(exercisegen PRIVATE orvex_system)
set_target_properties(exercisegen PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

file(GLOB ORVEX_EXERCISE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/resources/exercises/*.txt)
set(ORVEX_EXERCISE_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/EXERCISE)

set(_orvex_exercise_sets)
foreach(_source IN LISTS ORVEX_EXERCISE_SOURCES)
  get_filename_component(_set ${_source} NAME_WE)
  list(APPEND _orvex_exercise_sets ${ORVEX_EXERCISE_DIR}/${_set}.pcg)
endforeach()

# Leak checking is off for a build step: a sanitized generator must not fail the build
# over the toolkit's start-up allocations.
add_custom_command(
  OUTPUT ${_orvex_exercise_sets}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:exercisegen> ${ORVEX_EXERCISE_DIR} ${ORVEX_EXERCISE_SOURCES}
  DEPENDS exercisegen ${ORVEX_EXERCISE_SOURCES}
  COMMENT "Writing the exercise sets"
  VERBATIM)
add_custom_target(orvex_exercises ALL DEPENDS ${_orvex_exercise_sets})
