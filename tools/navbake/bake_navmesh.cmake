# courier_bake_navmesh: bakes a navigation mesh at build time from generated geometry.
#
#   courier_bake_navmesh(TARGET <name> GENERATOR <executable target> OUTPUT <file.nav>
#                        [GENERATOR_ARGS <arg>...] [BAKE_ARGS <navbake option>...] [DEPENDS <file>...])
#
# Runs `<generator> GENERATOR_ARGS... <soup>` where <soup> is OUTPUT with ".tris" appended: the
# generator writes its triangle soup there (engine::NavGeometry::save). Then runs
# `navbake <soup> OUTPUT BAKE_ARGS...` (see `navbake --help` for the options, e.g.
# --agent-radius 0.4). TARGET is a custom target, part of ALL, that the game's targets can
# depend on; both steps rerun when the generator, navbake or any DEPENDS file changes.
#
# Example (the city):
#   courier_bake_navmesh(TARGET city_navmesh GENERATOR city_geometry_gen
#                        OUTPUT ${CMAKE_BINARY_DIR}/data/nav/city.nav BAKE_ARGS --agent-radius 0.5)
#   add_dependencies(courier city_navmesh)
#
# tools/navbake/CMakeLists.txt includes this file; a folder processed earlier than tools/navbake
# can include it itself (it is guarded against double inclusion).
include_guard(GLOBAL)

function(courier_bake_navmesh)
  cmake_parse_arguments(PARSE_ARGV 0 BAKE "" "TARGET;GENERATOR;OUTPUT" "GENERATOR_ARGS;BAKE_ARGS;DEPENDS")
  if(NOT BAKE_TARGET OR NOT BAKE_GENERATOR OR NOT BAKE_OUTPUT)
    message(FATAL_ERROR "courier_bake_navmesh needs TARGET, GENERATOR and OUTPUT")
  endif()
  get_filename_component(out_dir ${BAKE_OUTPUT} DIRECTORY)
  set(soup ${BAKE_OUTPUT}.tris)
  add_custom_command(
    OUTPUT ${soup}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND $<TARGET_FILE:${BAKE_GENERATOR}> ${BAKE_GENERATOR_ARGS} ${soup}
    DEPENDS ${BAKE_GENERATOR} ${BAKE_DEPENDS}
    COMMENT "Generating navigation geometry ${soup}"
    VERBATIM)
  add_custom_command(
    OUTPUT ${BAKE_OUTPUT}
    COMMAND $<TARGET_FILE:navbake> ${soup} ${BAKE_OUTPUT} --quiet ${BAKE_ARGS}
    DEPENDS navbake ${soup}
    COMMENT "Baking navigation mesh ${BAKE_OUTPUT}"
    VERBATIM)
  add_custom_target(${BAKE_TARGET} ALL DEPENDS ${BAKE_OUTPUT})
endfunction()
